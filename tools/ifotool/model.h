// The whole object model of a loaded information file as a JSON tree, in file order: the same
// tree is printed as text by `ifotool dump` and as JSON by `ifotool dump --json`.
#ifndef IFOTOOL_MODEL_H
#define IFOTOOL_MODEL_H

#include "decode.h"
#include "info_file.h"

namespace ifotool {

Json Model(InfoFile& file);

// The tables with their start sectors and sizes, and the main counts (`ifotool info`).
Json Summary(InfoFile& file);

// The object model of one file object, as Model() gives it without the file's kind and size.
Json VideoManagerModel(ZERLIN::CVMGInfo& vmg);
Json TitleSetModel(ZERLIN::CVTSInfo& vts);

} // namespace ifotool

#endif
