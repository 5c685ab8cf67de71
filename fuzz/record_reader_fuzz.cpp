// Feeds arbitrary bytes to the reader of records: it must name a line or
// read deals, and whatever it reads must be written back the same way and
// read again to the same deals.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "record/record_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const RecordRead read = readRecord(text, "fuzz.rec");
    if (!read.error.empty()) {
        if (!read.deals.empty() || read.error.rfind("fuzz.rec:", 0) != 0) {
            std::abort();
        }
        return 0;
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
