# Microsoft's C and C++ runtime libraries, linked statically (msvc.txt is its entry in
# NOTICES); see glibc.cmake. Its linker finds them: the compiler names no file.
set(spdx LicenseRef-Microsoft-Visual-Studio)
set(text_at "the licence terms of the Visual Studio that built the exe")
set(version "${version} (_MSC_FULL_VER)")
