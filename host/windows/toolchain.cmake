# Cross-builds the Windows program (x86-64) with mingw-w64's g++ of the posix
# thread model (the default win32 model has no std::thread or std::mutex),
# its windres, and runs the built tests under wine.
#
#   cmake -S . -B build-windows -G Ninja --toolchain host/windows/toolchain.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUORVANE_MINGW_PREFIX x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER ${QUORVANE_MINGW_PREFIX}-gcc-posix REQUIRED)
find_program(CMAKE_CXX_COMPILER ${QUORVANE_MINGW_PREFIX}-g++-posix REQUIRED)
find_program(CMAKE_RC_COMPILER ${QUORVANE_MINGW_PREFIX}-windres REQUIRED)
find_program(QUORVANE_MINGW_OBJDUMP ${QUORVANE_MINGW_PREFIX}-objdump REQUIRED)
find_program(QUORVANE_WINE wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUORVANE_WINE})

set(CMAKE_FIND_ROOT_PATH /usr/${QUORVANE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
