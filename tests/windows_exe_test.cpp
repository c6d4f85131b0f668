// SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
// SPDX-License-Identifier: MIT

// What a Windows build of the program says about itself: a 32-bit x86 console program
// for the oldest Windows its runtime supports, that imports only DLLs every Windows has,
// with ASLR and DEP on and terminal-server aware, and that carries the version resource
// that Properties > Details shows and the application manifest that Windows reads at
// start. The headers are read from the file through <winnt.h>'s structures, the version
// resource through the version API and the manifest through the resource API, and read
// as XML (XmlLite), as Windows itself reads them.
//
// What each toolchain's exe must say stands here, in one table; this test is compiled by
// the toolchain that compiled the program, and its own predefined macros say which row
// is that toolchain's. Only the project's own texts (its version, names and copyright)
// come from the build, through exe_expectations.h.
//
// usage: windows_exe_test [GOOGLETEST OPTION...] PROGRAM.exe UTF8_FIXTURE.exe
//   UTF8_FIXTURE  the program built once more with a maintainer whose name is not ASCII
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <objidl.h>
#include <shlwapi.h>
#include <xmllite.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "exe_expectations.h"
#include "windows_process.h"

namespace {

std::vector<std::wstring> exe_paths; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

// A Windows version as an image's header gives it, with the identifier that an
// application manifest's supportedOS element gives it (Microsoft Learn, "Application
// manifests").
struct WindowsVersion {
    unsigned major;
    unsigned minor;
    const char* name;
    const char* supported_os;

    [[nodiscard]] unsigned number() const
    {
        return major * 100 + minor;
    }
};

constexpr WindowsVersion vista{6, 0, "Vista", "e2011457-1546-43c5-a5fe-008deee3d3f0"};
constexpr WindowsVersion windows_7{6, 1, "7", "35138b9a-5d96-4fbd-8e2d-a2440225f93a"};
constexpr WindowsVersion windows_8{6, 2, "8", "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38"};
constexpr WindowsVersion windows_8_1{6, 3, "8.1", "1f676c76-80e1-4239-95bb-83d0f6d0da78"};
constexpr WindowsVersion windows_10{10, 0, "10 and 11", "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a"};
constexpr WindowsVersion windows_versions[] = {vista, windows_7, windows_8, windows_8_1,
                                               windows_10};

// What a toolchain's exe says: the oldest Windows of its C runtime (MinGW-w64's
// msvcrt.dll is there from Vista on, the Universal C Runtime from 7 on; Visual Studio
// 2022's runtime supports 7 and later, Visual Studio 2026's 10 and later), whether the
// header's OS version is that floor too (MinGW-w64's linker is told it; MSVC's linker
// sets its own, never newer), the DLLs it may import (in lower case; a final * stands for
// any rest of the name), and the flags its linker sets: NO_SEH where 32-bit code has no
// SEH handlers (MinGW-w64), Control Flow Guard with MSVC.
struct Toolchain {
    const char* name;
    WindowsVersion floor;
    bool os_version_is_floor;
    std::vector<std::string> imports;
    bool no_seh;
    bool guard_cf;
};

enum ToolchainRow { mingw_msvcrt, mingw_ucrt, msvc_2022, msvc_2026 };
const Toolchain toolchains[] = {
    {"MinGW-w64 on msvcrt.dll", vista, true, {"kernel32.dll", "msvcrt.dll"}, true, false},
    // The UCRT's import library names its API sets, which Windows has from 10 on and
    // Windows 7 and 8 get with the Universal C Runtime update.
    {"MinGW-w64 on the UCRT", windows_7, true, {"kernel32.dll", "api-ms-win-crt-*"}, true, false},
    // MSVC's static runtime (MultiThreaded) needs no DLL of its own.
    {"MSVC of Visual Studio 2022", windows_7, false, {"kernel32.dll"}, false, true},
    {"MSVC of Visual Studio 2026", windows_10, false, {"kernel32.dll"}, false, true},
};

// The toolchain that compiled this test, and so the program: MinGW-w64's headers, which
// <windows.h> has brought in, define _UCRT for the Universal C Runtime.
const Toolchain& toolchain()
{
#if defined(__MINGW32__) && defined(_UCRT)
    return toolchains[mingw_ucrt];
#elif defined(__MINGW32__)
    return toolchains[mingw_msvcrt];
#elif defined(_MSC_VER) && _MSC_VER >= 1950
    return toolchains[msvc_2026];
#elif defined(_MSC_VER)
    return toolchains[msvc_2022];
#else
#error "no row for this toolchain"
#endif
}

bool allowed_import(const std::string& dll)
{
    const std::vector<std::string>& allowed = toolchain().imports;
    return std::any_of(allowed.begin(), allowed.end(), [&](const std::string& pattern) {
        return pattern.back() == '*'
                   ? dll.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0
                   : dll == pattern;
    });
}

// The exe's file in memory, read through the PE headers of <winnt.h>. Every structure is
// copied out of the bytes after a check against the file's size, so a damaged image
// fails the test instead of crashing it.
class Image {
  public:
    explicit Image(const std::wstring& path)
        : bytes_(read_all(open_file(path, GENERIC_READ, OPEN_EXISTING).get()))
    {
        const auto dos = read<IMAGE_DOS_HEADER>(0);
        if (dos.e_magic != IMAGE_DOS_SIGNATURE) {
            throw std::runtime_error(utf8(path) + " is not an exe");
        }
        const auto at = static_cast<std::size_t>(dos.e_lfanew);
        nt_ = read<IMAGE_NT_HEADERS32>(at);
        if (nt_.Signature != IMAGE_NT_SIGNATURE) {
            throw std::runtime_error(utf8(path) + " has no PE header");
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

    std::string bytes_;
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
    explicit VersionInfo(const std::wstring& file)
    {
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
        return utf8(static_cast<const wchar_t*>(value));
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
std::string manifest(const std::wstring& path)
{
    const HMODULE module = LoadLibraryExW(
        path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (module == nullptr) {
        fail_system("cannot load " + utf8(path));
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

// The namespaces of an application manifest's elements (Microsoft Learn, "Application
// manifests"): the assembly's own, trustInfo's, and compatibility's.
constexpr const char* assembly_v1 = "urn:schemas-microsoft-com:asm.v1";
constexpr const char* assembly_v3 = "urn:schemas-microsoft-com:asm.v3";
constexpr const char* compatibility_v1 = "urn:schemas-microsoft-com:compatibility.v1";

// An element of an XML document: where it is (the local names from the root's down to its
// own, joined by /), its namespace and its attributes, by local name.
struct Element {
    std::string path;
    std::string space;
    std::vector<std::pair<std::string, std::string>> attributes;

    [[nodiscard]] std::optional<std::string> attribute(const std::string& name) const
    {
        for (const auto& [key, value] : attributes) {
            if (key == name) {
                return value;
            }
        }
        return std::nullopt;
    }
};

struct Releaser {
    void operator()(IUnknown* object) const
    {
        object->Release();
    }
};

std::string xml_string(HRESULT (STDMETHODCALLTYPE IXmlReader::*get)(LPCWSTR*, UINT*),
                       IXmlReader& reader)
{
    LPCWSTR text = nullptr;
    UINT length = 0;
    if (FAILED((reader.*get)(&text, &length))) {
        throw std::runtime_error("XmlLite cannot give a name or value");
    }
    return utf8(std::wstring(text, length));
}

// A document's elements, in their order, read by Windows' own XML reader, XmlLite
// (xmllite.dll, there from Windows Vista on, loaded by name as MinGW-w64 has no import
// library for it). A linker that merges manifests, as link.exe and mt.exe do, writes the
// XML anew, with other prefixes, quotes or spacing than the template's; the reader gives
// the same elements whatever they are.
std::vector<Element> xml_elements(const std::string& text)
{
    using Create = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);
    const HMODULE xmllite = LoadLibraryW(L"xmllite.dll");
    const auto create = xmllite == nullptr ? nullptr
                                           : reinterpret_cast<Create>(reinterpret_cast<void (*)()>(
                                                 GetProcAddress(xmllite, "CreateXmlReader")));
    if (create == nullptr) {
        fail_system("cannot load XmlLite's CreateXmlReader");
    }
    IXmlReader* created = nullptr;
    if (FAILED(create(__uuidof(IXmlReader), reinterpret_cast<void**>(&created), nullptr))) {
        throw std::runtime_error("XmlLite makes no reader");
    }
    const std::unique_ptr<IXmlReader, Releaser> reader(created);
    const std::unique_ptr<IStream, Releaser> stream(SHCreateMemStream(
        reinterpret_cast<const BYTE*>(text.data()), static_cast<UINT>(text.size())));
    if (!stream || FAILED(reader->SetInput(stream.get()))) {
        throw std::runtime_error("XmlLite cannot read the manifest");
    }
    std::vector<Element> elements;
    std::vector<std::string> open; // the paths of the elements not yet ended
    for (;;) {
        XmlNodeType type = XmlNodeType_None;
        const HRESULT read = reader->Read(&type);
        if (read == S_FALSE) {
            break;
        }
        if (FAILED(read)) {
            char code[16] = {};
            (void)std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(read));
            throw std::runtime_error(std::string("the manifest is no well-formed XML: XmlLite's ") +
                                     "HRESULT " + code);
        }
        if (type == XmlNodeType_EndElement) {
            open.pop_back();
            continue;
        }
        if (type != XmlNodeType_Element) {
            continue;
        }
        Element element;
        const std::string name = xml_string(&IXmlReader::GetLocalName, *reader);
        element.path = open.empty() ? name : open.back() + "/" + name;
        element.space = xml_string(&IXmlReader::GetNamespaceUri, *reader);
        const bool empty = reader->IsEmptyElement() != FALSE;
        for (HRESULT more = reader->MoveToFirstAttribute(); more == S_OK;
             more = reader->MoveToNextAttribute()) {
            // Namespace declarations are the reader's, not attributes of the element.
            if (xml_string(&IXmlReader::GetNamespaceUri, *reader) !=
                "http://www.w3.org/2000/xmlns/") {
                element.attributes.emplace_back(xml_string(&IXmlReader::GetLocalName, *reader),
                                                xml_string(&IXmlReader::GetValue, *reader));
            }
        }
        if (!empty) {
            open.push_back(element.path);
        }
        elements.push_back(std::move(element));
    }
    return elements;
}

// The elements at a path, in a namespace.
std::vector<Element> elements_at(const std::vector<Element>& elements, const std::string& path,
                                 const std::string& space)
{
    std::vector<Element> found;
    std::copy_if(
        elements.begin(), elements.end(), std::back_inserter(found),
        [&](const Element& element) { return element.path == path && element.space == space; });
    return found;
}

const std::wstring& exe_path()
{
    return exe_paths.at(0);
}

TEST(Header, IsA32BitX86ConsoleProgram)
{
    const Image image(exe_path());
    EXPECT_EQ(image.file_header().Machine, IMAGE_FILE_MACHINE_I386);
    EXPECT_EQ(image.optional_header().Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC) << "not a PE32 image";
    EXPECT_EQ(image.optional_header().Subsystem, IMAGE_SUBSYSTEM_WINDOWS_CUI);
}

TEST(Header, NamesTheOldestWindowsOfItsRuntime)
{
    const Image image(exe_path());
    const IMAGE_OPTIONAL_HEADER32& header = image.optional_header();
    const WindowsVersion& floor = toolchain().floor;
    const std::string expected = std::to_string(floor.major) + "." + std::to_string(floor.minor);
    const std::string subsystem = std::to_string(header.MajorSubsystemVersion) + "." +
                                  std::to_string(header.MinorSubsystemVersion);
    EXPECT_EQ(subsystem, expected) << "subsystem version; " << toolchain().name
                                   << "'s runtime runs on Windows " << floor.name << " on";
    const unsigned os =
        header.MajorOperatingSystemVersion * 100U + header.MinorOperatingSystemVersion;
    if (toolchain().os_version_is_floor) {
        EXPECT_EQ(os, floor.number()) << "OS version, as major * 100 + minor";
    } else {
        EXPECT_LE(os, floor.number()) << "OS version, as major * 100 + minor";
    }
}

TEST(Header, HasAslrDepAndTerminalServerAwareness)
{
    const unsigned flags = Image(exe_path()).optional_header().DllCharacteristics;
    EXPECT_TRUE(flags & IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE) << "ASLR (DYNAMIC_BASE) is off";
    EXPECT_TRUE(flags & IMAGE_DLLCHARACTERISTICS_NX_COMPAT) << "DEP (NX_COMPAT) is off";
    EXPECT_TRUE(flags & IMAGE_DLLCHARACTERISTICS_TERMINAL_SERVER_AWARE)
        << "not terminal-server aware";
    EXPECT_EQ((flags & IMAGE_DLLCHARACTERISTICS_NO_SEH) != 0, toolchain().no_seh)
        << "NO_SEH, for " << toolchain().name;
    EXPECT_EQ((flags & IMAGE_DLLCHARACTERISTICS_GUARD_CF) != 0, toolchain().guard_cf)
        << "Control Flow Guard, for " << toolchain().name;
}

TEST(Header, ImportsOnlyDllsEveryWindowsHas)
{
    const std::vector<std::string> dlls = imported_dlls(Image(exe_path()));
    EXPECT_FALSE(dlls.empty());
    for (const std::string& dll : dlls) {
        EXPECT_TRUE(allowed_import(dll)) << "imports " << dll << ", which a clean Windows machine "
                                         << "does not have (" << toolchain().name << ")";
    }
}

TEST(VersionResource, GivesTheVersionAndTheProjectsNames)
{
    const VersionInfo info(exe_path());
    const auto fixed = info.fixed();
    ASSERT_TRUE(fixed.has_value()) << "no version resource";
    EXPECT_EQ(fixed->dwSignature, 0xfeef04bdU) << "no fixed version information";
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP)) << "not an application";
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32)) << "not for 32-bit Windows NT";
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
        EXPECT_EQ(info.string(name), value) << utf8(name);
    }
}

TEST(VersionResource, KeepsTextThatIsNotAscii)
{
    EXPECT_EQ(VersionInfo(exe_paths.at(1)).string(L"CompanyName"), utf8_maintainer);
}

TEST(Manifest, RunsAsInvokerOnTheSupportedWindowsVersions)
{
    const std::string text = manifest(exe_path());
    ASSERT_FALSE(text.empty()) << "no application manifest";
    const std::vector<Element> elements = xml_elements(text);
    const std::vector<Element> identity =
        elements_at(elements, "assembly/assemblyIdentity", assembly_v1);
    ASSERT_EQ(identity.size(), 1U) << "assemblyIdentity elements of the assembly:\n" << text;
    EXPECT_EQ(identity[0].attribute("name"), "product-report") << text;
    EXPECT_EQ(identity[0].attribute("version"), std::string(version) + ".0") << text;
    const std::vector<Element> level = elements_at(
        elements, "assembly/trustInfo/security/requestedPrivileges/requestedExecutionLevel",
        assembly_v3);
    ASSERT_EQ(level.size(), 1U) << "requestedExecutionLevel elements:\n" << text;
    EXPECT_EQ(level[0].attribute("level"), "asInvoker") << text;

    std::set<std::string> listed;
    for (const Element& supported : elements_at(
             elements, "assembly/compatibility/application/supportedOS", compatibility_v1)) {
        listed.insert(supported.attribute("Id").value_or("(no Id)"));
    }
    const WindowsVersion& floor = toolchain().floor;
    for (const WindowsVersion& windows : windows_versions) {
        const std::string id = "{" + std::string(windows.supported_os) + "}";
        EXPECT_EQ(listed.erase(id) == 1, windows.number() >= floor.number())
            << "Windows " << windows.name << " (" << windows.supported_os << ") for "
            << toolchain().name << ", whose runtime runs on Windows " << floor.name << " on";
    }
    for (const std::string& id : listed) {
        ADD_FAILURE() << "the manifest lists " << id << ", which is no Windows version's";
    }
}

TEST(Manifest, IdentifiesAnX86Program)
{
    const std::string text = manifest(exe_path());
    const std::vector<Element> identity =
        elements_at(xml_elements(text), "assembly/assemblyIdentity", assembly_v1);
    ASSERT_EQ(identity.size(), 1U) << "assemblyIdentity elements of the assembly:\n" << text;
    EXPECT_EQ(identity[0].attribute("processorArchitecture"), "x86")
        << "the manifest's assembly is not x86:\n"
        << text;
}

} // namespace

// An exception that escapes ends the test run, as a failed test run should end.
// NOLINTNEXTLINE(bugprone-exception-escape)
int main()
{
    exe_paths = googletest_arguments();
    if (exe_paths.size() != 2 && !testing::GTEST_FLAG(list_tests)) {
        (void)std::fputs(
            "usage: windows_exe_test [GOOGLETEST OPTION...] PROGRAM.exe UTF8_FIXTURE.exe\n",
            stderr);
        return 2;
    }
    return RUN_ALL_TESTS();
}
