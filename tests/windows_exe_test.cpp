// What a Windows build of the program says about itself in its PE image, read from the
// file with portable code, so that the test runs wherever the exe runs: a 32-bit x86
// console program for the oldest Windows its runtime supports, that imports only DLLs
// every Windows has, with ASLR and DEP on and terminal-server aware, and that carries
// the version resource that Properties > Details shows and the application manifest
// that Windows reads at start.
//
// usage: windows_exe_test [GOOGLETEST OPTION...] PROGRAM.exe UTF8_FIXTURE.exe
//   UTF8_FIXTURE  the program built once more with a maintainer whose name is not ASCII
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "exe_expectations.h"

namespace {

std::vector<std::string> exe_paths; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

// IMAGE_FILE_HEADER.Machine, IMAGE_OPTIONAL_HEADER.Subsystem and DllCharacteristics.
constexpr std::uint16_t machine_i386 = 0x14c;
constexpr std::uint16_t pe32_magic = 0x10b;
constexpr std::uint16_t subsystem_console = 3;
constexpr std::uint16_t dynamic_base = 0x40;
constexpr std::uint16_t nx_compat = 0x100;
constexpr std::uint16_t no_seh = 0x400;
constexpr std::uint16_t guard_cf = 0x4000;
constexpr std::uint16_t terminal_server_aware = 0x8000;
// Resource types.
constexpr std::uint32_t rt_version = 16;
constexpr std::uint32_t rt_manifest = 24;

// The little-endian number at offset in data; a read past its end throws, so a damaged
// image fails the test instead of crashing it.
std::uint16_t le16(const std::string& data, std::size_t offset)
{
    if (offset > data.size() || data.size() - offset < 2) {
        throw std::runtime_error("the data ends before byte " + std::to_string(offset + 2));
    }
    return static_cast<std::uint16_t>(static_cast<unsigned char>(data[offset]) |
                                      static_cast<unsigned char>(data[offset + 1]) << 8);
}

std::uint32_t le32(const std::string& data, std::size_t offset)
{
    return std::uint32_t{le16(data, offset)} | std::uint32_t{le16(data, offset + 2)} << 16;
}

// A PE image in memory, read through its headers; every read is checked against the
// file's size, so a damaged image fails the test instead of crashing it.
class Image {
  public:
    explicit Image(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            throw std::runtime_error("cannot open " + path);
        }
        bytes_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (u16(0) != 0x5a4d) { // "MZ"
            throw std::runtime_error(path + " is not an exe");
        }
        const std::uint32_t pe = u32(0x3c);
        if (u32(pe) != 0x00004550) { // "PE\0\0"
            throw std::runtime_error(path + " has no PE header");
        }
        file_header_ = pe + 4;
        optional_header_ = file_header_ + 20;
        const std::uint32_t sections = optional_header_ + u16(file_header_ + 16);
        for (std::uint32_t i = 0; i < u16(file_header_ + 2); ++i) {
            const std::uint32_t section = sections + 40 * i;
            sections_.push_back({u32(section + 12), std::max(u32(section + 8), u32(section + 16)),
                                 u32(section + 20)});
        }
    }

    [[nodiscard]] std::uint16_t u16(std::uint32_t offset) const
    {
        return le16(bytes_, offset);
    }
    [[nodiscard]] std::uint32_t u32(std::uint32_t offset) const
    {
        return le32(bytes_, offset);
    }
    [[nodiscard]] std::string bytes(std::uint32_t offset, std::uint32_t size) const
    {
        check(offset, size);
        return bytes_.substr(offset, size);
    }
    [[nodiscard]] std::string c_string(std::uint32_t offset) const
    {
        std::string text;
        while (const char c = static_cast<char>(bytes(offset++, 1)[0])) {
            text.push_back(c);
        }
        return text;
    }

    [[nodiscard]] std::uint16_t machine() const
    {
        return u16(file_header_);
    }
    // A field of the optional header, at its offset there.
    [[nodiscard]] std::uint16_t optional_u16(std::uint32_t field) const
    {
        return u16(optional_header_ + field);
    }
    // The file offset and size of data directory entry `index`, if the image has it.
    [[nodiscard]] std::optional<std::pair<std::uint32_t, std::uint32_t>>
    directory(std::uint32_t index) const
    {
        if (index >= u32(optional_header_ + 92)) {
            return std::nullopt;
        }
        const std::uint32_t entry = optional_header_ + 96 + 8 * index;
        if (u32(entry) == 0) {
            return std::nullopt;
        }
        return std::pair{offset_of(u32(entry)), u32(entry + 4)};
    }
    // The file offset of a relative virtual address.
    [[nodiscard]] std::uint32_t offset_of(std::uint32_t rva) const
    {
        for (const Section& section : sections_) {
            if (rva >= section.address && rva - section.address < section.size) {
                return section.file_offset + (rva - section.address);
            }
        }
        throw std::runtime_error("address " + std::to_string(rva) + " is in no section");
    }

  private:
    struct Section {
        std::uint32_t address;
        std::uint32_t size;
        std::uint32_t file_offset;
    };

    void check(std::uint32_t offset, std::uint32_t size) const
    {
        if (offset > bytes_.size() || size > bytes_.size() - offset) {
            throw std::runtime_error("the image ends before byte " + std::to_string(offset + size));
        }
    }

    std::string bytes_;
    std::uint32_t file_header_ = 0;
    std::uint32_t optional_header_ = 0;
    std::vector<Section> sections_;
};

std::vector<std::string> imported_dlls(const Image& image)
{
    std::vector<std::string> dlls;
    const auto imports = image.directory(1);
    if (!imports) {
        return dlls;
    }
    for (std::uint32_t entry = imports->first; image.u32(entry + 12) != 0; entry += 20) {
        std::string name = image.c_string(image.offset_of(image.u32(entry + 12)));
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        dlls.push_back(name);
    }
    return dlls;
}

// The first resource of a type, whatever its name and language; empty if there is none.
std::string resource(const Image& image, std::uint32_t type)
{
    const auto resources = image.directory(2);
    if (!resources) {
        return {};
    }
    const std::uint32_t root = resources->first;
    // A directory's entries follow its 16-byte header; the high bit of an entry's offset
    // marks a subdirectory, relative to the root like every offset in the tree.
    std::uint32_t directory = root;
    for (int level = 0; level < 3; ++level) {
        const std::uint32_t count = image.u16(directory + 12) + image.u16(directory + 14);
        std::optional<std::uint32_t> next;
        for (std::uint32_t i = 0; i < count && !next; ++i) {
            const std::uint32_t entry = directory + 16 + 8 * i;
            if (level > 0 || image.u32(entry) == type) {
                next = image.u32(entry + 4);
            }
        }
        if (!next) {
            return {};
        }
        if (level < 2) {
            directory = root + (*next & 0x7fffffffU);
        } else {
            const std::uint32_t data = root + *next;
            return image.bytes(image.offset_of(image.u32(data)), image.u32(data + 4));
        }
    }
    return {};
}

// UTF-16 from data, up to a null or end, as UTF-8.
std::string utf8_of_utf16(const std::string& data, std::size_t offset, std::size_t end)
{
    std::string text;
    for (; offset + 2 <= end; offset += 2) {
        std::uint32_t c = le16(data, offset);
        if (c == 0) {
            break;
        }
        if (c >= 0xd800 && c < 0xdc00 && offset + 4 <= end) {
            offset += 2;
            c = 0x10000 + ((c - 0xd800) << 10) + (le16(data, offset) - 0xdc00U);
        }
        if (c < 0x80) {
            text.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            text.push_back(static_cast<char>(0xc0 | c >> 6));
            text.push_back(static_cast<char>(0x80 | (c & 0x3f)));
        } else if (c < 0x10000) {
            text.push_back(static_cast<char>(0xe0 | c >> 12));
            text.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3f)));
            text.push_back(static_cast<char>(0x80 | (c & 0x3f)));
        } else {
            text.push_back(static_cast<char>(0xf0 | c >> 18));
            text.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3f)));
            text.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3f)));
            text.push_back(static_cast<char>(0x80 | (c & 0x3f)));
        }
    }
    return text;
}

struct VersionInfo {
    std::uint32_t signature = 0;
    std::uint32_t file_version[2] = {};
    std::uint32_t product_version[2] = {};
    std::map<std::string, std::string> strings;
};

// Where a block of a version resource stands: the root, a child of it (StringFileInfo
// or VarFileInfo), one of StringFileInfo's string tables, or one of their strings.
enum class Block { root, child_of_root, string_table, string };

// Reads one block of a version resource and its children: its length, its value's
// length (in characters for text), its type (1 for text), its key in UTF-16, then its
// value and its children, each aligned to 4 bytes.
void read_block(const std::string& data, std::size_t offset, Block block, VersionInfo& info)
{
    const std::size_t end = offset + le16(data, offset);
    const std::size_t value_length = le16(data, offset + 2);
    const std::string key = utf8_of_utf16(data, offset + 6, end);
    const auto align = [](std::size_t n) { return (n + 3) & ~std::size_t{3}; };
    const std::size_t value = align(offset + 6 + 2 * (key.size() + 1));
    if (block == Block::root && value_length >= 52 && value + 52 <= data.size()) {
        info.signature = le32(data, value);
        info.file_version[0] = le32(data, value + 8);
        info.file_version[1] = le32(data, value + 12);
        info.product_version[0] = le32(data, value + 16);
        info.product_version[1] = le32(data, value + 20);
    }
    if (block == Block::string) {
        info.strings[key] = utf8_of_utf16(data, value, std::min(end, value + 2 * value_length));
        return;
    }
    Block children = Block::child_of_root;
    if (block == Block::child_of_root) {
        if (key != "StringFileInfo") {
            return;
        }
        children = Block::string_table;
    } else if (block == Block::string_table) {
        children = Block::string;
    }
    const bool text = le16(data, offset + 4) == 1;
    for (std::size_t child = align(value + (text ? 2 : 1) * value_length); child + 6 <= end;) {
        const std::size_t length = le16(data, child);
        if (length == 0) {
            break;
        }
        read_block(data, child, children, info);
        child = align(child + length);
    }
}

VersionInfo version_info(const Image& image)
{
    VersionInfo info;
    const std::string data = resource(image, rt_version);
    if (!data.empty()) {
        read_block(data, 0, Block::root, info);
    }
    return info;
}

const std::string& program_path()
{
    return exe_paths.at(0);
}

TEST(Header, IsA32BitX86ConsoleProgram)
{
    const Image image(program_path());
    EXPECT_EQ(image.machine(), machine_i386);
    EXPECT_EQ(image.optional_u16(0), pe32_magic) << "not a PE32 image";
    EXPECT_EQ(image.optional_u16(68), subsystem_console);
}

TEST(Header, NamesTheOldestWindowsOfItsRuntime)
{
    const Image image(program_path());
    const std::string floor =
        std::to_string(windows_floor_major) + "." + std::to_string(windows_floor_minor);
    const std::string subsystem =
        std::to_string(image.optional_u16(48)) + "." + std::to_string(image.optional_u16(50));
    EXPECT_EQ(subsystem, floor) << "subsystem version";
    const unsigned os = image.optional_u16(40) * 100U + image.optional_u16(42);
    if (os_version_is_floor) {
        EXPECT_EQ(os, windows_floor_major * 100U + windows_floor_minor) << "OS version";
    } else {
        EXPECT_LE(os, windows_floor_major * 100U + windows_floor_minor) << "OS version";
    }
}

TEST(Header, HasAslrDepAndTerminalServerAwareness)
{
    const unsigned flags = Image(program_path()).optional_u16(70);
    EXPECT_TRUE(flags & dynamic_base) << "ASLR (DYNAMIC_BASE) is off";
    EXPECT_TRUE(flags & nx_compat) << "DEP (NX_COMPAT) is off";
    EXPECT_TRUE(flags & terminal_server_aware) << "not terminal-server aware";
    if (expect_no_seh) {
        EXPECT_TRUE(flags & no_seh) << "not marked NO_SEH";
    }
    if (expect_guard_cf) {
        EXPECT_TRUE(flags & guard_cf) << "no Control Flow Guard";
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
    const VersionInfo info = version_info(Image(program_path()));
    ASSERT_EQ(info.signature, 0xfeef04bdU) << "no fixed version information";
    const std::uint32_t expected[2] = {version_major << 16 | version_minor, version_patch << 16};
    EXPECT_EQ(info.file_version[0], expected[0]);
    EXPECT_EQ(info.file_version[1], expected[1]);
    EXPECT_EQ(info.product_version[0], expected[0]);
    EXPECT_EQ(info.product_version[1], expected[1]);

    const std::map<std::string, std::string> strings = {
        {"CompanyName", maintainer},       {"FileDescription", description},
        {"FileVersion", version},          {"InternalName", "product-report"},
        {"LegalCopyright", copyright},     {"OriginalFilename", "product-report.exe"},
        {"ProductName", "product-report"}, {"ProductVersion", version},
    };
    EXPECT_EQ(info.strings, strings);
}

TEST(VersionResource, KeepsTextThatIsNotAscii)
{
    const VersionInfo info = version_info(Image(exe_paths.at(1)));
    const auto company = info.strings.find("CompanyName");
    ASSERT_NE(company, info.strings.end()) << "the version resource has no CompanyName";
    EXPECT_EQ(company->second, utf8_maintainer);
}

TEST(Manifest, RunsAsInvokerOnTheSupportedWindowsVersions)
{
    const std::string manifest = resource(Image(program_path()), rt_manifest);
    ASSERT_FALSE(manifest.empty()) << "no application manifest";
    EXPECT_NE(manifest.find("name=\"product-report\" version=\"" + std::string(version) + ".0\""),
              std::string::npos)
        << manifest;
    EXPECT_NE(manifest.find("requestedExecutionLevel level=\"asInvoker\""), std::string::npos);
    for (const auto& [id, supported] : supported_os) {
        EXPECT_EQ(manifest.find(id) != std::string::npos, supported) << id;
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
