/*
 * Checks how stage files are taken from a command line or a drag: which lists are refused, what
 * full path a name gets, and which files a drag yields. Names are treated as bytes, so each test
 * includes one with \x94\xbc, which is not UTF-8. Paths must keep those bytes, while the refusal,
 * being text to read, shows U+FFFD for each.
 */
#include "app/stage_file_list.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QMimeData>
#include <QUrl>

#include <filesystem>
#include <string>
#include <vector>

namespace qsplot {
namespace {

namespace fs = std::filesystem;

TEST(StageFileListTest, OneToFourFilesAreTakenAndAnythingElseRefusedByName)
{
    // An empty list is taken as well. A single option is enough for refusal, even when the count
    // is within four.
    const struct {
        const char* name;
        std::vector<std::string> given;
        const char* refusal;  // nullptr: taken
    } cases[] = {
        {"none", {}, nullptr},
        {"one", {"lp.efc"}, nullptr},
        {"four, with spaces and Japanese", {"/f/a b.efc", "ローパス.efc", "c.efc", "d.txt"}, nullptr},
        {"five", {"a.efc", "b.efc", "c.efc", "d.efc", "e.efc"},
         "qsplot が開けるのは 1 から 4 個の係数ファイルだけです: \"a.efc\" \"b.efc\" \"c.efc\" \"d.efc\" \"e.efc\""},
        {"an option", {"--help"}, "qsplot が開けるのは 1 から 4 個の係数ファイルだけです: \"--help\""},
        {"an option among files", {"a.efc", "-m", "2"},
         "qsplot が開けるのは 1 から 4 個の係数ファイルだけです: \"a.efc\" \"-m\" \"2\""},
        {"a name that is not UTF-8 among five", {"\x94\xbc.efc", "b.efc", "c.efc", "d.efc", "e.efc"},
         "qsplot が開けるのは 1 から 4 個の係数ファイルだけです: \"\xef\xbf\xbd\xef\xbf\xbd.efc\" \"b.efc\" \"c.efc\" \"d.efc\" \"e.efc\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto refusal = RefusalOfStageFiles(c.given);
        if (c.refusal) {
            ASSERT_TRUE(refusal.has_value());
            EXPECT_EQ(refusal->toStdString(), c.refusal);
        } else {
            // The message is evaluated only when the expectation fails, which is when refusal has
            // a value.
            EXPECT_FALSE(refusal.has_value()) << refusal->toStdString();
        }
    }
}

TEST(StageFileListTest, AFileIsShownByItsFullPathInTheFolderTheSystemFinds)
{
    // a/link leads to real/sub: link/.. is real, where the shell and the system find x.efc.
    const testing::TempFolder folder;
    fs::create_directories(folder / "real/sub");
    fs::create_directories(folder / "a");
    // A relative target counts from the folder that holds the link, so this is real/sub beside a.
    fs::create_symlink("../real/sub", folder / "a/link");
    // The temporary folder may itself be reached through a link, while the expected paths have all
    // links resolved.
    const std::string top = fs::canonical(folder.Path()).string();
    const QString here = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(top + "/a"));
    // No x.efc is created, as only the folder has to exist. Shortening link/../x.efc as text would
    // give a/x.efc; following the link first gives real/x.efc.
    const struct {
        std::string given;
        std::string shown;
    } cases[] = {
        {"x.efc", top + "/a/x.efc"},
        {"link/../x.efc", top + "/real/x.efc"},
        {"link/x.efc", top + "/real/sub/x.efc"},
        {top + "//a/./x.efc", top + "/a/x.efc"},
        {"gone/../x.efc", top + "/a/gone/../x.efc"},  // no such folder: as given
        {"link/\x94\xbc.efc", top + "/real/sub/\x94\xbc.efc"},  // a name's bytes, UTF-8 or not
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(FullStagePath(c.given), c.shown);
    }
    // The loop uses EXPECT, so a failed case still gets here and the working directory is restored
    // before the folder object ends.
    QDir::setCurrent(here);
}

TEST(StageFileListTest, ADragIsTakenOnlyWhenItCarriesLocalFiles)
{
    // A single remote address refuses the whole drag, with no partial list of the local files.
    const struct {
        const char* name;
        QList<QUrl> urls;
        std::optional<std::vector<std::string>> files;
    } cases[] = {
        {"two local files", {QUrl::fromLocalFile("/f/a b.efc"), QUrl::fromLocalFile("/f/ロー.efc")},
         std::vector<std::string>{"/f/a b.efc", "/f/ロー.efc"}},
        {"a name that is not UTF-8, as a file manager encodes it", {QUrl::fromEncoded("file:///f/%94%BC%20x.efc")},
         std::vector<std::string>{"/f/\x94\xbc x.efc"}},
        {"a web address", {QUrl("https://example.com/lp.efc")}, std::nullopt},
        {"a local file and a remote one", {QUrl::fromLocalFile("/f/a.efc"), QUrl("sftp://host/b.efc")}, std::nullopt},
        {"no files", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QMimeData data;
        data.setUrls(c.urls);
        EXPECT_EQ(LocalFilesOf(data), c.files);
    }
    // Text that looks like a path is still not a file: only URLs count.
    QMimeData text;
    text.setText("/f/a.efc");
    EXPECT_EQ(LocalFilesOf(text), std::nullopt);
}

}  // namespace
}  // namespace qsplot
