/*
 * Lays the band figures out as fixed-width text. BandTableText makes a Line for the headings and
 * for each figure, and Line::Text pads the columns to the widths below, so these rows align as
 * long as their texts fit. Section titles and the footnote are plain text. ExtremeLine and
 * EdgeLine fill a Line from one figure, with the refined values on the left and the grid's on the
 * right.
 */
#include "render/band_table.h"

#include "core/number_text.h"

#include <optional>

namespace qsplot {

namespace {

constexpr int LevelDecimals = 6;
constexpr int FrequencyDecimals = 6;
// A label such as "  14.900000 to 15.100000" takes 24 characters, which still leaves a gap before
// the level.
constexpr std::size_t LabelWidth = 26;
constexpr std::size_t NumberWidth = 13;
constexpr std::size_t MarkWidth = 3;

std::string Padded(std::string text, std::size_t width, bool right)
{
    // Text that is too wide is kept whole: the columns after it shift, but no digit is lost. The
    // test also keeps the subtraction below from wrapping around.
    if (text.size() >= width) return text;
    const std::string padding(width - text.size(), ' ');
    return right ? padding + text : text + padding;
}

std::string Level(long double level) { return FixedText(level, LevelDecimals); }
std::string Frequency(long double frequency) { return FixedText(frequency, FrequencyDecimals); }

// The columns of one line; an empty one is left blank.
struct Line {
    std::string label;
    std::string level;
    std::string at;
    std::string mark;
    std::string gridLevel;
    std::string gridAt;
    std::string gridMark;

    std::string Text() const
    {
        std::string text = Padded(label, LabelWidth, false) + Padded(level, NumberWidth, true) +
                           Padded(at, NumberWidth, true) + " " + Padded(mark, MarkWidth, false) +
                           Padded(gridLevel, NumberWidth, true) + Padded(gridAt, NumberWidth, true) + " " + gridMark;
        // Drops the trailing blanks that empty columns leave. In an all-blank line
        // find_last_not_of gives npos, and npos + 1 is 0, so the whole line is erased.
        text.erase(text.find_last_not_of(' ') + 1);
        return text + "\n";
    }
};

std::string Marks(const Figure& figure, bool refined)
{
    return std::string(refined ? "*" : "") + (figure.floored ? "F" : "");
}

Line ExtremeLine(const std::string& label, const RefinedExtreme& extreme)
{
    // The grid half passes false to Marks, so a grid figure can carry "F" but never "*".
    return {label,
            Level(extreme.refined.levelDb),
            Frequency(extreme.refined.frequencyFs),
            Marks(extreme.refined, extreme.IsRefined()),
            Level(extreme.grid.levelDb),
            Frequency(extreme.grid.frequencyFs),
            Marks(extreme.grid, false)};
}

Line EdgeLine(const EdgeFigure& edge)
{
    const auto at = [](const std::optional<Figure>& figure) {
        return figure ? Frequency(figure->frequencyFs) : std::string("never");
    };
    // The star shows that refinement moved the edge off the grid's frequency; an edge never
    // reached gets "never" and no star.
    const bool refined = edge.refined && edge.refined->frequencyFs != edge.grid->frequencyFs;
    return {"  " + FixedText(edge.depthDb, 0) + " dB below", "", at(edge.refined), refined ? "*" : "", "", at(edge.grid), ""};
}

}  // namespace

std::string BandTableText(const BandFigures& figures)
{
    const PassBandFigures& pass = figures.passBand;
    std::string text = Line{"", "level (dB)", "at (fs)", "", "grid (dB)", "at (fs)", ""}.Text();
    text += "pass band 0 to " + Frequency(pass.edgeFs) + " fs\n";
    text += ExtremeLine("  largest", pass.largest).Text();
    text += ExtremeLine("  smallest", pass.smallest).Text();
    text += Line{"  ripple", Level(pass.RippleDb()), "", "", Level(pass.GridRippleDb()), "", ""}.Text();
    text += "image and alias bands, worst level\n";
    for (const ImageBandFigures& band : figures.bands) {
        text += ExtremeLine("  " + Frequency(band.fromFs) + " to " + Frequency(band.toFs), band.worst).Text();
    }
    const ImageBandFigures& worst = figures.WorstBand();
    text += ExtremeLine("worst: around " + std::to_string(worst.centreFs) + " fs", worst.worst).Text();
    text += "edges, where the level first falls below its " + Level(figures.referenceDb) + " dB at 0 fs\n";
    for (const EdgeFigure& edge : figures.edges) text += EdgeLine(edge).Text();
    text += "* found between the drawing's samples, refined to 0.001 dB (edges to 0.000001 fs); "
            "F at the -200 dB floor\n";
    return text;
}

}  // namespace qsplot
