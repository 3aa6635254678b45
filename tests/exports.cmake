# Checks what the shared library exports: the API, each class whole (constructors, copy operations
# and destructor), and none of the internal helpers.
#   cmake -DLIBRARY=<zerlin.dll or libzerlin.so> -DFORMAT=<pe|elf> -DTOOL=<objdump or nm> -P exports.cmake
if(FORMAT STREQUAL "pe")
  set(arguments -p)          # the export table of a DLL
else()
  set(arguments -D --defined-only)
endif()
execute_process(COMMAND ${TOOL} ${arguments} ${LIBRARY} OUTPUT_VARIABLE exports RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TOOL} could not read ${LIBRARY}")
endif()

# Mangled names: the file objects with their special members, one table, one command object, the
# free functions and the program chain tables' template.
set(required
  _ZN6ZERLIN8CVTSInfoC1Ev _ZN6ZERLIN8CVTSInfoC1ERKS0_ _ZN6ZERLIN8CVTSInfoaSERKS0_ _ZN6ZERLIN8CVTSInfoD1Ev
  _ZN6ZERLIN8CVTSInfo12LoadFromFileEPKch _ZN6ZERLIN8CVTSInfo10SaveToFileEPKc
  _ZN6ZERLIN8CVMGInfoC1Ev _ZN6ZERLIN8CVMGInfoD1Ev _ZN6ZERLIN8CVRMInfoC1Ev _ZN6ZERLIN8CVRMInfoD1Ev
  _ZN6ZERLIN14CCellAddrTableC1ERKS0_ _ZN6ZERLIN8CLinkObjC1ERKS0_ _ZN6ZERLIN8CLinkObjaSERKS0_
  _ZN6ZERLIN14SetPresentTime _ZN6ZERLIN14SetDebugOutput _ZN6ZERLIN11Disassemble
  _ZN6ZERLIN15CPGCSearchTableINS_15tag_VTS_PGC_CATEE6GetPGCEi _ZNK6ZERLIN15CPGCSearchTableINS_16tag_MENU_PGC_CATEE11GetPGCCountEv)
set(internal LoadInfoFile LoadInfoBuffer SaveInfoFile RaiseFailure ReadWholeFile ReplaceWholeFile
  SetSystemCallsForTesting CSystemCalls CBaseException DebugOutputEPKc)
foreach(name IN LISTS required)
  string(FIND "${exports}" "${name}" at)
  if(at EQUAL -1)
    message(SEND_ERROR "not exported: ${name}")
  endif()
endforeach()
foreach(name IN LISTS internal)
  string(FIND "${exports}" "${name}" at)
  if(NOT at EQUAL -1)
    message(SEND_ERROR "internal helper exported: ${name}")
  endif()
endforeach()
