# How a build for Windows with MinGW-w64 differs from one for Linux: its compiler and linker
# flags, and how its tests run on the build machine. Included in place of the Linux flags.
if(JUSTICE_SANITIZE)
    message(FATAL_ERROR "The sanitizers run only in a build for Linux")
endif()
if(JUSTICE_HARDEN)
    # Stack protection and checked C library calls, as on Linux; the protector's run-time is a
    # library of its own here, so the link needs the flag too. GCC 12 for MinGW fails on
    # -fstack-clash-protection, and Windows probes each new stack page itself. ASLR with
    # 64-bit addresses and a stack and heap that cannot be run take the place of RELRO.
    add_compile_options(-fstack-protector-strong
        $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE> $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
    add_link_options(-fstack-protector-strong -Wl,--dynamicbase -Wl,--high-entropy-va -Wl,--nxcompat)
endif()
# One .exe that needs no DLL but Windows' own: the compiler's run-time libraries go inside it.
add_link_options(-static)
# Qt's static libraries carry their symbols; a player's copy needs none.
add_link_options($<$<CONFIG:Release,MinSizeRel>:-s>)

# Tests run under Wine; the runner carries their environment into the Windows side.
set(CMAKE_CROSSCOMPILING_EMULATOR bash ${CMAKE_CURRENT_LIST_DIR}/../e2e/windows/wine.sh)

# Two builds of one source, in any two folders and at any two times, give the same bytes: the
# program keeps no path of the build, of the Qt it is built with, or the time of the link.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=.
    -ffile-prefix-map=${QT6_INSTALL_PREFIX}=qt)
add_link_options(-Wl,--no-insert-timestamp)
