# Checks what the shared library exports: the API, each class whole (constructors, copy operations
# and destructor), and none of the internal helpers. Given the same library built for the other
# platform, also that both export the same functions and data, templates aside.
#   cmake -DLIBRARY=<zerlin.dll or libzerlin.so> -DFORMAT=<pe|elf> -DTOOL=<objdump or nm> -P exports.cmake
#         [-DOTHER_LIBRARY=<libzerlin.so or zerlin.dll> -DOTHER_FORMAT=<elf|pe> -DOTHER_TOOL=<nm or objdump>
#          -DDEMANGLER=<c++filt> -DWORK=<a folder for the name lists>]
cmake_policy(SET CMP0057 NEW) # if(IN_LIST)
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
  _ZN6ZERLIN14SetPresentTime _ZN6ZERLIN14SetDebugOutput _ZN6ZERLIN11Disassemble _ZN6ZERLIN16IsCommandAllowed
  _ZN6ZERLIN13CSetSystemObj9PARAMLISTC1Ev
  _ZN6ZERLIN15CPGCSearchTableINS_15tag_VTS_PGC_CATEE6GetPGCEi _ZNK6ZERLIN15CPGCSearchTableINS_16tag_MENU_PGC_CATEE11GetPGCCountEv)
set(internal LoadInfoFile LoadInfoBuffer SaveInfoFile RaiseFailure ReplaceWholeFile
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

# The exported functions of the library, demangled, with the integer types whose spelling differs
# between the platforms' data models (std::size_t, std::uint64_t) written one way. Left out are
# template instantiations, which each platform exports as its compiler instantiates them, and the
# classes' run-time type data (vtables, type information), which a DLL keeps to itself when the
# compiler emits it in each program that uses it.
function(zerlin_exported_api library format tool out)
  if(format STREQUAL "pe")
    set(arguments -p)
  else()
    set(arguments -D --defined-only)
  endif()
  execute_process(COMMAND ${tool} ${arguments} ${library} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${tool} could not read ${library}")
  endif()
  string(REGEX MATCHALL "_Z[A-Za-z0-9_]*6ZERLIN[A-Za-z0-9_]*" mangled "${listing}")
  list(REMOVE_DUPLICATES mangled)
  list(JOIN mangled "\n" text)
  set(names "")
  file(WRITE ${WORK}/names-${format}.txt "${text}\n")
  execute_process(COMMAND ${DEMANGLER} INPUT_FILE ${WORK}/names-${format}.txt OUTPUT_VARIABLE demangled RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${DEMANGLER} could not demangle the names of ${library}")
  endif()
  string(REPLACE "\n" ";" lines "${demangled}")
  foreach(line IN LISTS lines)
    if(line STREQUAL "" OR line MATCHES "<" OR line MATCHES "^(vtable|typeinfo|typeinfo name|VTT) for ")
      continue()
    endif()
    string(REGEX REPLACE "unsigned long long|unsigned long|unsigned int" "unsigned" line "${line}")
    string(REGEX REPLACE "(^|[^a-z])(long long|long)([^a-z]|$)" "\\1int\\3" line "${line}")
    list(APPEND names "${line}")
  endforeach()
  list(REMOVE_DUPLICATES names)
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

if(DEFINED OTHER_LIBRARY)
  zerlin_exported_api(${LIBRARY} ${FORMAT} ${TOOL} these)
  zerlin_exported_api(${OTHER_LIBRARY} ${OTHER_FORMAT} ${OTHER_TOOL} others)
  list(LENGTH these count)
  if(count LESS 100)
    message(SEND_ERROR "only ${count} names read from ${LIBRARY}")
  endif()
  foreach(name IN LISTS others)
    if(NOT name IN_LIST these)
      message(SEND_ERROR "exported by ${OTHER_LIBRARY} but not by ${LIBRARY}: ${name}")
    endif()
  endforeach()
  foreach(name IN LISTS these)
    if(NOT name IN_LIST others)
      message(SEND_ERROR "exported by ${LIBRARY} but not by ${OTHER_LIBRARY}: ${name}")
    endif()
  endforeach()
endif()
