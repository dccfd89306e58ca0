// Listing mode (/V): one line per instruction, nothing installed, nothing asked.
#pragma once

namespace vyn::script {

[[noreturn]] void ListScript();

}  // namespace vyn::script
