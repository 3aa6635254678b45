/* Puts the code that loading an information file runs side by side, ahead of the rest of the
   library's code. The first use of a page of code in a process is a page fault, which on Linux
   maps the 64 KiB around it (fault-around); each costs about as much as reading a small
   information file. The tables' code, spread over the whole library, made a program's first load
   take five or six of them; side by side it takes one or none beyond those of starting up.

   The library is compiled with -ffunction-sections, so that each function has an input section
   of its own, named after the function's mangled name. A function no pattern names stays where
   the linker's own script puts it; INSERT adds this section to that script and keeps the rest. */
SECTIONS
{
  .text.load :
  {
    /* Reading the whole file and the frame that hands each table its bytes. */
    *(.text._ZN6ZERLIN13ReadWholeFile*)
    *(.text._ZN6ZERLIN13ReadFileStart* .text._ZN6ZERLIN19ReadInformationFile* .text._ZN6ZERLIN12_GLOBAL__N_112ClaimedBytes*)
    *(.text._ZN6ZERLIN12_GLOBAL__N_113TransferFullyIhZNS0_9ReadFully*)
    *(.text._ZNSt6vectorIhN6ZERLIN23CUninitialisedAllocator*)
    *(.text._ZNSt6vectorIhSaIhEE14_M_fill_assign*)
    *(.text._ZN6ZERLIN10CInfoFrame* .text._ZN6ZERLIN*CFrameMATOf* .text._ZN6ZERLIN*CFrameTableOf*)
    *(.text._ZNK6ZERLIN*CFrameTableOf*)
    *(.text._ZN6ZERLIN10CReportLog* .text._ZN6ZERLIN11KeepMessage*)
    *(.text._ZN6ZERLIN*12LoadFromFile*)
    *(.text._ZN6ZERLIN*9ParseFile*)
    *(.text._ZN6ZERLIN*22ReadCountedOffsetTable*)
    *(.text._ZNK6ZERLIN*7GetTypeEv* .text._ZNK6ZERLIN9CVMGI_MAT11GetVTSCountEv*)
    *(.text._ZN6ZERLIN11CDVDCommand*)
    *(.text._ZN6ZERLIN9CNodeList*3Add* .text._ZN6ZERLIN9CNodeList*6Resize*)
    *(.text._ZN6ZERLIN9CNodeList*8NewBlock* .text._ZN6ZERLIN9CNodeList*11ReserveFree*)
    /* The standard containers and algorithms that tables collect, sort and search their offsets
       with. */
    *(.text._ZNSt6vectorIjSaIjEE*)
    *(.text._ZSt*N9__gnu_cxx17__normal_iteratorIPjSt6vectorIjSaIjEEEE*)
    /* Each table and record: made empty, parsed, turned to host byte order, sized, destroyed.
       The same patterns three times, each time for fewer object files: first the tables of video
       managers and those they share with title sets, then those of title sets alone, so that the
       code either load runs lies in as few 64 KiB stretches as its size allows (at -O3, two for a
       video manager, three for a title set); then the DVD+VR file's tables and the disc objects'
       members. Destructors of the lists themselves ([1-8] leaves out 9CNodeList), which loads do
       not call apart from their tables', come last. */
    EXCLUDE_FILE(*/src/vrm/* */src/disc/* */src/video/* */src/vts/* */src/maps/time_map*) *(.text._ZN6ZERLIN*C2Ev*)
    EXCLUDE_FILE(*/src/vrm/* */src/disc/* */src/video/* */src/vts/* */src/maps/time_map*) *(.text._ZN6ZERLIN*5ClearEv*)
    EXCLUDE_FILE(*/src/vrm/* */src/disc/* */src/video/* */src/vts/* */src/maps/time_map*) *(.text._ZN6ZERLIN[1-8]*D1Ev* .text._ZN6ZERLIN[1-8]*D2Ev*)
    EXCLUDE_FILE(*/src/vrm/* */src/disc/* */src/video/* */src/vts/* */src/maps/time_map*) *(.text._ZN6ZERLIN9C*_MATD?Ev*)
    EXCLUDE_FILE(*/src/vrm/* */src/disc/* */src/video/* */src/vts/* */src/maps/time_map*) *(.text._ZN6ZERLIN*11SwapHLBytesEv* .text._ZN6ZERLIN12_GLOBAL__N_1*Swap* .text._ZN6ZERLIN12_GLOBAL__N_1*Copy*)
    EXCLUDE_FILE(*/src/vrm/* */src/disc/* */src/video/* */src/vts/* */src/maps/time_map*) *(.text._ZNK6ZERLIN*11GetDataSizeEv* .text._ZNK6ZERLIN*7IsEmptyEv*)
    EXCLUDE_FILE(*/src/vrm/* */src/disc/* */src/video/* */src/vts/* */src/maps/time_map*) *(.text._ZN6ZERLIN*5ParseEPKhm* .text._ZN6ZERLIN*9ParseIntoEPKhm* .text._ZN6ZERLIN*9ReadBlockEPKh*)
    EXCLUDE_FILE(*/src/vrm/* */src/disc/* */src/video/*) *(.text._ZN6ZERLIN*C2Ev*)
    EXCLUDE_FILE(*/src/vrm/* */src/disc/* */src/video/*) *(.text._ZN6ZERLIN*5ClearEv*)
    EXCLUDE_FILE(*/src/vrm/* */src/disc/* */src/video/*) *(.text._ZN6ZERLIN[1-8]*D1Ev* .text._ZN6ZERLIN[1-8]*D2Ev*)
    EXCLUDE_FILE(*/src/vrm/* */src/disc/* */src/video/*) *(.text._ZN6ZERLIN9C*_MATD?Ev*)
    EXCLUDE_FILE(*/src/vrm/* */src/disc/* */src/video/*) *(.text._ZN6ZERLIN*11SwapHLBytesEv* .text._ZN6ZERLIN12_GLOBAL__N_1*Swap* .text._ZN6ZERLIN12_GLOBAL__N_1*Copy*)
    EXCLUDE_FILE(*/src/vrm/* */src/disc/* */src/video/*) *(.text._ZNK6ZERLIN*11GetDataSizeEv* .text._ZNK6ZERLIN*7IsEmptyEv*)
    EXCLUDE_FILE(*/src/vrm/* */src/disc/* */src/video/*) *(.text._ZN6ZERLIN*5ParseEPKhm* .text._ZN6ZERLIN*9ParseIntoEPKhm* .text._ZN6ZERLIN*9ReadBlockEPKh*)
    *(.text._ZN6ZERLIN*C2Ev*)
    *(.text._ZN6ZERLIN*5ClearEv*)
    *(.text._ZN6ZERLIN*5ParseEPKhm* .text._ZN6ZERLIN*9ParseIntoEPKhm* .text._ZN6ZERLIN*9ReadBlockEPKh*)
    *(.text._ZN6ZERLIN*11SwapHLBytesEv* .text._ZN6ZERLIN12_GLOBAL__N_1*Swap* .text._ZN6ZERLIN12_GLOBAL__N_1*Copy*)
    *(.text._ZNK6ZERLIN*11GetDataSizeEv* .text._ZNK6ZERLIN*7IsEmptyEv*)
    *(.text._ZN6ZERLIN*D1Ev* .text._ZN6ZERLIN*D2Ev*)
    /* A load lays each table out once, to prove that a save would write the table it read. */
    *(.text._ZN6ZERLIN*7GetDataEPh* .text._ZN6ZERLIN*23WriteCountedOffsetTable* .text._ZN6ZERLIN12_GLOBAL__N_113LaysOutAsRead*)
  }
}
INSERT BEFORE .text;
