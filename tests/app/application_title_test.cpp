/*
 * Checks ApplicationTitle against a table: the folder and the last extension go, and the first
 * letter keeps its case, so "/x/my.Tool.bin" gives "my.tool".
 */
#include "app/application_title.h"

#include <gtest/gtest.h>

namespace qsplot {
namespace {

TEST(ApplicationTitle, IsTheProgramNameWithLaterLettersInLowerCase)
{
    const struct {
        const char* programFile;
        const char* title;
    } cases[] = {
        {"/usr/bin/qsplot", "qsplot"},
        {"/opt/QSPLOT.EXE", "Qsplot"},
        {"build/QsPlot", "Qsplot"},
        {"/x/my.Tool.bin", "my.tool"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.programFile);
        EXPECT_EQ(ApplicationTitle(c.programFile).toStdString(), c.title);
    }
}

}  // namespace
}  // namespace qsplot
