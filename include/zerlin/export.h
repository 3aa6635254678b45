// zerlin: the export macro of the library's public classes and functions.
//
// Only what carries ZERLIN_API is visible outside the library: on ELF the library is built with
// hidden visibility, on Windows it is a DLL. A host of zerlin.dll sees __declspec(dllimport); a
// program that links the library's objects statically (its own tests) defines ZERLIN_STATIC.
#ifndef ZERLIN_EXPORT_H
#define ZERLIN_EXPORT_H

#if defined(_WIN32)
#if defined(ZERLIN_STATIC)
#define ZERLIN_API
#elif defined(ZERLIN_BUILDING_LIBRARY)
#define ZERLIN_API __declspec(dllexport)
#else
#define ZERLIN_API __declspec(dllimport)
#endif
#else
#define ZERLIN_API __attribute__((visibility("default")))
#endif

#endif
