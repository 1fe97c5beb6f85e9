/*
 * Builds the band figures' JSON text by joining strings, from the inside out. BandJsonText makes
 * one JsonObject for each nested part, turns it into text at its depth of indentation and pastes
 * that text into the outermost object as a raw member. Members come out in the order they were
 * added, so the order of the calls is the order in the text. The "met" flag comes from
 * UnmetLimits, which also gives the command line its messages.
 */
#include "render/band_json.h"

#include "core/number_text.h"

#include <optional>
#include <vector>

namespace qsplot {

namespace {

// The members of one JSON object, in order.
class JsonObject {
public:
    JsonObject& Number(const std::string& key, long double value) { return Raw(key, ExactText(value)); }
    JsonObject& Number(const std::string& key, std::optional<long double> value)
    {
        // An empty optional becomes null. *value is a plain long double, so the inner call goes to
        // the overload above and not back here.
        return value ? Number(key, *value) : Raw(key, "null");
    }
    JsonObject& Integer(const std::string& key, int value) { return Raw(key, std::to_string(value)); }
    JsonObject& Boolean(const std::string& key, bool value) { return Raw(key, value ? "true" : "false"); }
    // Key and value are pasted unescaped: the key must need no JSON escaping, and the value must
    // already be JSON text.
    JsonObject& Raw(const std::string& key, const std::string& value)
    {
        members_.push_back("\"" + key + "\": " + value);
        return *this;
    }

    // `indent` is that of the line the object starts on. The opening brace gets none, because the
    // caller has already placed it; the members stand two spaces deeper.
    std::string Text(const std::string& indent) const
    {
        std::string text = "{";
        for (std::size_t i = 0; i < members_.size(); ++i) text += (i ? ",\n" : "\n") + indent + "  " + members_[i];
        return text + "\n" + indent + "}";
    }

private:
    std::vector<std::string> members_;
};

// "max_db", "max_at_fs", "max_refined", "max_floored" and the grid's "grid_max_db", ...
void AddExtreme(JsonObject& object, const std::string& name, const RefinedExtreme& extreme)
{
    object.Number(name + "_db", extreme.refined.levelDb)
        .Number(name + "_at_fs", extreme.refined.frequencyFs)
        .Boolean(name + "_refined", extreme.IsRefined())
        .Boolean(name + "_floored", extreme.refined.floored)
        .Number("grid_" + name + "_db", extreme.grid.levelDb)
        .Number("grid_" + name + "_at_fs", extreme.grid.frequencyFs)
        .Boolean("grid_" + name + "_floored", extreme.grid.floored);
}

std::optional<long double> FrequencyOf(const std::optional<Figure>& figure)
{
    return figure ? std::optional(figure->frequencyFs) : std::nullopt;
}

}  // namespace

std::string BandJsonText(const BandFigures& figures, const BandLimits& limits)
{
    const PassBandFigures& pass = figures.passBand;
    JsonObject passBand;
    passBand.Number("edge_fs", pass.edgeFs);
    AddExtreme(passBand, "max", pass.largest);
    AddExtreme(passBand, "min", pass.smallest);
    passBand.Number("ripple_db", pass.RippleDb()).Number("grid_ripple_db", pass.GridRippleDb());

    std::string bands = "[";
    for (std::size_t i = 0; i < figures.bands.size(); ++i) {
        const ImageBandFigures& band = figures.bands[i];
        JsonObject object;
        object.Integer("centre_fs", band.centreFs).Number("from_fs", band.fromFs).Number("to_fs", band.toFs);
        AddExtreme(object, "worst", band.worst);
        // The comma goes before every element but the first, so none trails at the end of the
        // array.
        bands += (i ? ",\n    " : "\n    ") + object.Text("    ");
    }
    bands += "\n  ]";

    const ImageBandFigures& worst = figures.WorstBand();
    JsonObject worstBand;
    worstBand.Integer("centre_fs", worst.centreFs)
        .Number("worst_db", worst.worst.refined.levelDb)
        .Number("worst_at_fs", worst.worst.refined.frequencyFs);

    JsonObject edges;
    edges.Number("reference_db", figures.referenceDb);
    for (const EdgeFigure& edge : figures.edges) {
        // A depth of 3 gives "minus3db_fs" and "grid_minus3db_fs". Depths must differ once rounded
        // to whole dB, or two edges would share a key.
        const std::string name = "minus" + FixedText(edge.depthDb, 0) + "db_fs";
        edges.Number(name, FrequencyOf(edge.refined)).Number("grid_" + name, FrequencyOf(edge.grid));
    }

    JsonObject limitsObject;
    // With no limits asked for, both numbers are null and "met" is true, since UnmetLimits then
    // returns nothing.
    limitsObject.Number("max_ripple_db", limits.maxRippleDb)
        .Number("min_rejection_db", limits.minRejectionDb)
        .Boolean("met", UnmetLimits(figures, limits).empty());

    JsonObject all;
    all.Integer("span_fs", figures.spanFs)
        .Raw("passband", passBand.Text("  "))
        .Raw("bands", bands)
        .Raw("worst_band", worstBand.Text("  "))
        .Raw("edges", edges.Text("  "))
        .Raw("limits", limitsObject.Text("  "));
    return all.Text("") + "\n";
}

}  // namespace qsplot
