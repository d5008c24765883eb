# Writes OUT, a C++ source whose compiled_roots() returns the PEM text of IN.
file(READ "${IN}" pem)
if(pem STREQUAL "")
  message(FATAL_ERROR "no root certificates in ${IN}")
endif()
file(WRITE "${OUT}.tmp"
"// Generated from ${IN}; do not edit.
#include \"update/root_certificates.hpp\"

namespace wenvara_ui_lib::update {

std::string_view compiled_roots() {
  static constexpr std::string_view kRoots = R\"wenvara_roots(${pem})wenvara_roots\";
  return kRoots;
}

}  // namespace wenvara_ui_lib::update
")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
