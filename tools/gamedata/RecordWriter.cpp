#include "RecordWriter.h"

namespace gamedata {

void writeRecords(const Content&, const std::string&) {}

}  // namespace gamedata
