// libFuzzer target for the .reg parser: any bytes parse, and what was read writes and reads back unchanged.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "store/regfile.h"
#include "store/registry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace store::detail;
  const ParsedRegFile parsed = parseRegFile({data, size});
  const auto written = formatRegFile(parsed.document);
  const ParsedRegFile reread = parseRegFile(written);
  if (reread.damaged || reread.document != parsed.document || formatRegFile(reread.document) != written) std::abort();
  // A stored move count is text from the same file.
  (void)store::moveCountFromText(std::string_view(reinterpret_cast<const char*>(data), size), U',');
  return 0;
}
