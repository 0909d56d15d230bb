# Compiler launcher, linker and diagnostics shared by every target.

find_program(LX_CCACHE ccache)
if(LX_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_C_COMPILER_LAUNCHER ${LX_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${LX_CCACHE})
endif()

find_program(LX_MOLD mold)
if(LX_MOLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=mold" LX_HAVE_MOLD_FLAG)
  if(LX_HAVE_MOLD_FLAG)
    add_link_options(-fuse-ld=mold)
  endif()
endif()

# Warnings apply to our own targets only (see lx_apply_warnings), not to imported code.
set(LX_WARNING_FLAGS -Wall -Wextra)
if(LX_WARNINGS_AS_ERRORS)
  list(APPEND LX_WARNING_FLAGS -Werror)
endif()

function(lx_apply_warnings target)
  target_compile_options(${target} PRIVATE ${LX_WARNING_FLAGS})
endfunction()

if(LX_SANITIZE)
  set(LX_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_options(${LX_SANITIZER_FLAGS})
  add_link_options(${LX_SANITIZER_FLAGS})
  # The sanitizers' instrumentation makes GCC report maybe-uninitialized on inlined library
  # code (Boost.Beast's parser, std::optional) that the plain build shows clean.
  list(APPEND LX_WARNING_FLAGS -Wno-maybe-uninitialized)
endif()
