# Compiler settings shared by every target, per configuration.
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

add_compile_options(-Wall -Wextra)
if(WERROR)
  add_compile_options(-Werror)
endif()

if(WIN32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    # SSE arithmetic matches the native build bit for bit instead of x87's wider
    # intermediates; hosts may call with a 4-byte aligned stack. (x86-64 always does
    # float arithmetic in SSE and its calling convention keeps the stack 16-byte aligned.)
    add_compile_options(-msse2 -mfpmath=sse -mstackrealign)
  endif()
  # GCC cannot always give AVX values spilled to a Windows stack frame the 32-byte
  # alignment its aligned moves assume; the assembler writes every aligned vector move
  # as an unaligned one, which costs nothing on aligned data.
  add_compile_options(-Wa,-muse-unaligned-vector-move)
  add_link_options(-static -static-libgcc -static-libstdc++)
endif()

if(SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
