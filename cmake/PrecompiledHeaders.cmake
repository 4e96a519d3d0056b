# Most of a source file's compile time goes to reading the standard library
# again. Each library reads it once, as its precompiled header. Only system
# headers belong in this list: a project header here would make every file
# of a library recompile whenever it changes.
set(QEL_STANDARD_HEADERS <algorithm> <array> <atomic> <cerrno> <climits> <cmath> <cstdarg>
    <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <ctime> <deque> <functional> <iterator>
    <limits> <list> <map> <memory> <mutex> <new> <optional> <set> <sstream> <string>
    <string_view> <tuple> <type_traits> <unordered_map> <unordered_set> <utility> <variant>
    <vector>)

# qel_precompile_standard_headers(TARGET [HEADER...]): the standard library
# and the further system headers named, as TARGET's precompiled header.
function(qel_precompile_standard_headers target)
  # Every library named here is written in C++ only.
  target_precompile_headers(${target} PRIVATE ${QEL_STANDARD_HEADERS} ${ARGN})
  # clang stamps a precompiled header with the time it was made, which keeps
  # the compiler cache from serving it.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
endfunction()
