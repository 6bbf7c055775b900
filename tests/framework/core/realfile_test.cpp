/*
 * Checks that readRealFile returns the whole content of regular files, also through a symlink, and
 * otherwise an empty optional with the reason in the error code.
 */
#include "framework/core/realfile.h"
#include "support/tempdir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

TEST(RealFile, ReadsRegularFilesWholeAndSaysWhyOthersCannotBe)
{
    TempDir temp;
    // The length of 15 is given because the text contains a zero byte, at which a plain C string
    // would end.
    const std::string bytes("binary\0content\xff", 15);
    const auto file = temp.write("file.bin", bytes);
    std::filesystem::create_symlink(file, temp / "link.bin");
    temp.write("folder/inside", "");
    temp.write("empty", "");

    struct Case
    {
        const char* name;
        std::optional<std::string> content;
        std::errc reason;
    };
    for (const auto& [name, content, reason] : std::vector<Case>{
             {"file.bin", bytes, std::errc()},
             {"link.bin", bytes, std::errc()},
             {"empty", std::string(), std::errc()},
             {"missing", std::nullopt, std::errc::no_such_file_or_directory},
             {"folder", std::nullopt, std::errc::is_a_directory},
             {"file.bin/below", std::nullopt, std::errc::not_a_directory},
         }) {
        // The code starts out as an unrelated error, so a successful read passes only if it clears
        // it.
        std::error_code error = std::make_error_code(std::errc::interrupted);
        EXPECT_EQ(readRealFile(temp / name, error), content) << name;
        EXPECT_EQ(error, std::make_error_condition(reason)) << name << ": " << error.message();
    }
    EXPECT_EQ(readRealFile("/dev/null"), std::nullopt) << "not a regular file";
}

} // namespace
