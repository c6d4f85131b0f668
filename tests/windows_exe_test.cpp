// What a Windows build of the program says about itself: a 32-bit x86 console program
// for the oldest Windows its runtime supports, that imports only DLLs every Windows has,
// with ASLR and DEP on and terminal-server aware, and that carries the version resource
// that Properties > Details shows and the application manifest that Windows reads at
// start. The headers are read from the file through <winnt.h>'s structures, the version
// resource through the version API and the manifest through the resource API, as
// Windows itself reads them.
//
// usage: windows_exe_test [GOOGLETEST OPTION...] PROGRAM.exe UTF8_FIXTURE.exe
//   UTF8_FIXTURE  the program built once more with a maintainer whose name is not ASCII
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "exe_expectations.h"

namespace {

std::vector<std::string> exe_paths; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

std::wstring widen(const std::string& text)
{
    std::wstring wide(text.size(), L'\0');
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                           wide.data(), static_cast<int>(wide.size()));
    wide.resize(static_cast<std::size_t>(length));
    return wide;
}

std::string utf8(const wchar_t* text, std::size_t length)
{
    const int size = static_cast<int>(length);
    std::string narrow(4 * length, '\0');
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, size, narrow.data(),
                                          static_cast<int>(narrow.size()), nullptr, nullptr);
    narrow.resize(static_cast<std::size_t>(bytes));
    return narrow;
}

// The exe's file in memory, read through the PE headers of <winnt.h>. Every structure is
// copied out of the bytes after a check against the file's size, so a damaged image
// fails the test instead of crashing it.
class Image {
  public:
    explicit Image(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            throw std::runtime_error("cannot open " + path);
        }
        bytes_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        const auto dos = read<IMAGE_DOS_HEADER>(0);
        if (dos.e_magic != IMAGE_DOS_SIGNATURE) {
            throw std::runtime_error(path + " is not an exe");
        }
        const auto at = static_cast<std::size_t>(dos.e_lfanew);
        nt_ = read<IMAGE_NT_HEADERS32>(at);
        if (nt_.Signature != IMAGE_NT_SIGNATURE) {
            throw std::runtime_error(path + " has no PE header");
        }
        const std::size_t sections =
            at + offsetof(IMAGE_NT_HEADERS32, OptionalHeader) + nt_.FileHeader.SizeOfOptionalHeader;
        for (std::size_t i = 0; i < nt_.FileHeader.NumberOfSections; ++i) {
            sections_.push_back(
                read<IMAGE_SECTION_HEADER>(sections + i * sizeof(IMAGE_SECTION_HEADER)));
        }
    }

    [[nodiscard]] const IMAGE_FILE_HEADER& file_header() const
    {
        return nt_.FileHeader;
    }
    // PE32's optional header; its Magic says whether the image is PE32 at all.
    [[nodiscard]] const IMAGE_OPTIONAL_HEADER32& optional_header() const
    {
        return nt_.OptionalHeader;
    }

    template <typename T> [[nodiscard]] T read(std::size_t offset) const
    {
        static_assert(std::is_trivially_copyable_v<T>);
        check(offset, sizeof(T));
        T value{};
        std::memcpy(&value, bytes_.data() + offset, sizeof(T));
        return value;
    }
    [[nodiscard]] std::string c_string(std::size_t offset) const
    {
        std::string text;
        while (const char c = read<char>(offset++)) {
            text.push_back(c);
        }
        return text;
    }
    // The file offset of data directory entry `index`, if the image has it.
    [[nodiscard]] std::optional<std::size_t> directory(std::size_t index) const
    {
        const IMAGE_OPTIONAL_HEADER32& header = optional_header();
        if (index >= header.NumberOfRvaAndSizes ||
            header.DataDirectory[index].VirtualAddress == 0) {
            return std::nullopt;
        }
        return offset_of(header.DataDirectory[index].VirtualAddress);
    }
    // The file offset of a relative virtual address.
    [[nodiscard]] std::size_t offset_of(DWORD rva) const
    {
        for (const IMAGE_SECTION_HEADER& section : sections_) {
            const DWORD size = std::max(section.Misc.VirtualSize, section.SizeOfRawData);
            if (rva >= section.VirtualAddress && rva - section.VirtualAddress < size) {
                return section.PointerToRawData + (rva - section.VirtualAddress);
            }
        }
        throw std::runtime_error("address " + std::to_string(rva) + " is in no section");
    }

  private:
    void check(std::size_t offset, std::size_t size) const
    {
        if (offset > bytes_.size() || size > bytes_.size() - offset) {
            throw std::runtime_error("the image ends before byte " + std::to_string(offset + size));
        }
    }

    std::vector<char> bytes_;
    IMAGE_NT_HEADERS32 nt_{};
    std::vector<IMAGE_SECTION_HEADER> sections_;
};

std::vector<std::string> imported_dlls(const Image& image)
{
    std::vector<std::string> dlls;
    const auto imports = image.directory(IMAGE_DIRECTORY_ENTRY_IMPORT);
    if (!imports) {
        return dlls;
    }
    for (std::size_t entry = *imports;; entry += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        const auto descriptor = image.read<IMAGE_IMPORT_DESCRIPTOR>(entry);
        if (descriptor.Name == 0) {
            break;
        }
        std::string name = image.c_string(image.offset_of(descriptor.Name));
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        dlls.push_back(name);
    }
    return dlls;
}

// The version resource, as GetFileVersionInfoW gives it to Properties > Details.
class VersionInfo {
  public:
    explicit VersionInfo(const std::string& path)
    {
        const std::wstring file = widen(path);
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
        if (size == 0) {
            return;
        }
        data_.resize(size);
        if (GetFileVersionInfoW(file.c_str(), 0, size, data_.data()) == 0) {
            data_.clear();
        }
    }

    [[nodiscard]] std::optional<VS_FIXEDFILEINFO> fixed() const
    {
        UINT size = 0;
        const void* value = query(L"\\", size);
        if (value == nullptr || size < sizeof(VS_FIXEDFILEINFO)) {
            return std::nullopt;
        }
        VS_FIXEDFILEINFO info{};
        std::memcpy(&info, value, sizeof info);
        return info;
    }
    // The first translation: language and code page.
    [[nodiscard]] std::optional<std::pair<WORD, WORD>> translation() const
    {
        UINT size = 0;
        const void* value = query(L"\\VarFileInfo\\Translation", size);
        if (value == nullptr || size < 2 * sizeof(WORD)) {
            return std::nullopt;
        }
        WORD pair[2] = {};
        std::memcpy(pair, value, sizeof pair);
        return std::pair{pair[0], pair[1]};
    }
    // A string of the U.S. English, Unicode table, in UTF-8.
    [[nodiscard]] std::optional<std::string> string(const wchar_t* name) const
    {
        UINT length = 0;
        const void* value = query(std::wstring(L"\\StringFileInfo\\040904B0\\") + name, length);
        if (value == nullptr) {
            return std::nullopt;
        }
        const auto* text = static_cast<const wchar_t*>(value);
        return utf8(text, std::wcslen(text));
    }

  private:
    const void* query(const std::wstring& block, UINT& size) const
    {
        void* value = nullptr;
        if (data_.empty() || VerQueryValueW(data_.data(), block.c_str(), &value, &size) == 0) {
            return nullptr;
        }
        return value;
    }

    std::vector<unsigned char> data_;
};

// The application manifest that Windows reads when it starts the exe: resource 1 of
// type RT_MANIFEST. Empty if there is none.
std::string manifest(const std::string& path)
{
    const HMODULE module = LoadLibraryExW(
        widen(path).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (module == nullptr) {
        throw std::runtime_error("cannot load " + path + ": error " +
                                 std::to_string(GetLastError()));
    }
    std::string text;
    if (const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
        const HGLOBAL loaded = LoadResource(module, found);
        const void* data = loaded == nullptr ? nullptr : LockResource(loaded);
        if (data != nullptr) {
            text.assign(static_cast<const char*>(data), SizeofResource(module, found));
        }
    }
    FreeLibrary(module);
    return text;
}

const std::string& program_path()
{
    return exe_paths.at(0);
}

TEST(Header, IsA32BitX86ConsoleProgram)
{
    const Image image(program_path());
    EXPECT_EQ(image.file_header().Machine, IMAGE_FILE_MACHINE_I386);
    EXPECT_EQ(image.optional_header().Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC) << "not a PE32 image";
    EXPECT_EQ(image.optional_header().Subsystem, IMAGE_SUBSYSTEM_WINDOWS_CUI);
}

TEST(Header, NamesTheOldestWindowsOfItsRuntime)
{
    const Image image(program_path());
    const IMAGE_OPTIONAL_HEADER32& header = image.optional_header();
    const std::string floor =
        std::to_string(windows_floor_major) + "." + std::to_string(windows_floor_minor);
    const std::string subsystem = std::to_string(header.MajorSubsystemVersion) + "." +
                                  std::to_string(header.MinorSubsystemVersion);
    EXPECT_EQ(subsystem, floor) << "subsystem version";
    const unsigned os =
        header.MajorOperatingSystemVersion * 100U + header.MinorOperatingSystemVersion;
    if constexpr (os_version_is_floor) {
        EXPECT_EQ(os, windows_floor_major * 100U + windows_floor_minor) << "OS version";
    } else {
        EXPECT_LE(os, windows_floor_major * 100U + windows_floor_minor) << "OS version";
    }
}

TEST(Header, HasAslrDepAndTerminalServerAwareness)
{
    const unsigned flags = Image(program_path()).optional_header().DllCharacteristics;
    EXPECT_TRUE(flags & IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE) << "ASLR (DYNAMIC_BASE) is off";
    EXPECT_TRUE(flags & IMAGE_DLLCHARACTERISTICS_NX_COMPAT) << "DEP (NX_COMPAT) is off";
    EXPECT_TRUE(flags & IMAGE_DLLCHARACTERISTICS_TERMINAL_SERVER_AWARE)
        << "not terminal-server aware";
    if constexpr (expect_no_seh) {
        EXPECT_TRUE(flags & IMAGE_DLLCHARACTERISTICS_NO_SEH) << "not marked NO_SEH";
    }
    if constexpr (expect_guard_cf) {
        EXPECT_TRUE(flags & IMAGE_DLLCHARACTERISTICS_GUARD_CF) << "no Control Flow Guard";
    }
}

TEST(Header, ImportsOnlyDllsEveryWindowsHas)
{
    const std::vector<std::string> dlls = imported_dlls(Image(program_path()));
    EXPECT_FALSE(dlls.empty());
    for (const std::string& dll : dlls) {
        EXPECT_NE(std::find(allowed_imports.begin(), allowed_imports.end(), dll),
                  allowed_imports.end())
            << "imports " << dll << ", which a clean Windows machine does not have";
    }
}

TEST(VersionResource, GivesTheVersionAndTheProjectsNames)
{
    const VersionInfo info(program_path());
    const auto fixed = info.fixed();
    ASSERT_TRUE(fixed.has_value()) << "no version resource";
    EXPECT_EQ(fixed->dwSignature, 0xfeef04bdU) << "no fixed version information";
    const DWORD expected[2] = {version_major << 16 | version_minor, version_patch << 16};
    EXPECT_EQ(fixed->dwFileVersionMS, expected[0]);
    EXPECT_EQ(fixed->dwFileVersionLS, expected[1]);
    EXPECT_EQ(fixed->dwProductVersionMS, expected[0]);
    EXPECT_EQ(fixed->dwProductVersionLS, expected[1]);
    EXPECT_EQ(info.translation(), (std::pair<WORD, WORD>{0x0409, 1200})) << "U.S. English, Unicode";

    const struct {
        const wchar_t* name;
        std::string value;
    } strings[] = {
        {L"CompanyName", maintainer},       {L"FileDescription", description},
        {L"FileVersion", version},          {L"InternalName", "product-report"},
        {L"LegalCopyright", copyright},     {L"OriginalFilename", "product-report.exe"},
        {L"ProductName", "product-report"}, {L"ProductVersion", version},
    };
    for (const auto& [name, value] : strings) {
        EXPECT_EQ(info.string(name), value) << utf8(name, std::wcslen(name));
    }
}

TEST(VersionResource, KeepsTextThatIsNotAscii)
{
    EXPECT_EQ(VersionInfo(exe_paths.at(1)).string(L"CompanyName"), utf8_maintainer);
}

TEST(Manifest, RunsAsInvokerOnTheSupportedWindowsVersions)
{
    const std::string text = manifest(program_path());
    ASSERT_FALSE(text.empty()) << "no application manifest";
    EXPECT_NE(text.find("name=\"product-report\" version=\"" + std::string(version) + ".0\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("requestedExecutionLevel level=\"asInvoker\""), std::string::npos);
    for (const auto& [id, supported] : supported_os) {
        EXPECT_EQ(text.find(id) != std::string::npos, supported) << id;
    }
}

} // namespace

// An exception that escapes ends the test run, as a failed test run should end.
// NOLINTNEXTLINE(bugprone-exception-escape)
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    exe_paths.assign(argv + 1, argv + argc);
    if (exe_paths.size() != 2 && !testing::GTEST_FLAG(list_tests)) {
        (void)std::fputs(
            "usage: windows_exe_test [GOOGLETEST OPTION...] PROGRAM.exe UTF8_FIXTURE.exe\n",
            stderr);
        return 2;
    }
    return RUN_ALL_TESTS();
}
