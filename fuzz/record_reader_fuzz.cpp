// Feeds arbitrary bytes to the reader of records: each error names a line,
// and whatever deals it reads must be written back the same way and read
// again to the same deals.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "record/record_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const RecordRead read = readRecord(text, "fuzz.rec");
    for (const std::string& error : read.errors) {
        if (error.rfind("fuzz.rec:", 0) != 0 || error.size() > 400) {
            std::abort();
        }
    }
    // However a record's text ends, its mend keeps a part of it and leaves
    // no more errors than it had: the last deal goes, or reads whole.
    if (text.substr(0, recordFirstLine.size() + 1) == std::string(recordFirstLine) + "\n") {
        const RecordMend mend = mendRecordEnd(text);
        if (mend.keep > text.size() ||
            readRecord(std::string(text.substr(0, mend.keep)) + mend.add, "mended.rec").errors.size() >
                read.errors.size()) {
            std::abort();
        }
    }
    std::string written(recordFirstLine);
    written += '\n';
    for (const DealRecord& deal : read.deals) {
        written += recordText(deal);
    }
    const RecordRead again = readRecord(written, "again.rec");
    if (!again.error.empty() || again.deals.size() != read.deals.size()) {
        std::abort();
    }
    for (std::size_t k = 0; k < read.deals.size(); ++k) {
        if (recordText(again.deals[k]) != recordText(read.deals[k])) {
            std::abort();
        }
    }
    return 0;
}
