# Cross build for ARM64 with Debian's crossbuild-essential-arm64:
#   cmake -S . -B build-arm64 --toolchain cmake/aarch64-linux-gnu.cmake -DKESTREL_GUI=OFF
# The arm64 libraries come from Debian's multiarch packages (zlib1g-dev:arm64 and the like), or
# from the same packages unpacked under KESTREL_ARM64_ROOT (scripts/arm64-libraries.sh). Programs
# and tests run under qemu-aarch64 (Debian's qemu-user) with the toolchain's C library.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(KESTREL_ARM64_ROOT "" CACHE PATH "A folder with arm64 Debian packages unpacked in it")
set(CMAKE_FIND_ROOT_PATH ${KESTREL_ARM64_ROOT} /usr/aarch64-linux-gnu /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu)

# The desktop program: Qt's build tools (moc, uic, rcc) are the build machine's.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake)
# The libraries that unpacked Qt libraries load are not unpacked: they are looked up at run time.
if(KESTREL_ARM64_ROOT)
  set(CMAKE_EXE_LINKER_FLAGS_INIT -Wl,--allow-shlib-undefined)
endif()
