#include "app/tform1.h"

#include "app/colour_item.h"
#include "app/cursor_override.h"
#include "app/push_button.h"
#include "app/window_frame.h"
#include "chart/chart_export.h"
#include "core/trace_colours.h"
#include "core/platform_error.h"
#include "drawing/error_display.h"
#include "drawing/parallel_trace_points.h"
#include "drawing/user_decimal_separator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QVBoxLayout>

namespace qsplot {

namespace {

const QString Caption = "Quellspan マルチレートフィルタ周波数特性表示ツール";
const QString ClearPathsNotice = "ファイル パス リストをクリアしてもよろしいですか？";
const QString CreditLine = "qsplot design team  100328";
QStringList ColourItems()
{
    QStringList items;
    for (const auto& colour : TraceColours) items.append(QString::fromLatin1(colour.name.data(), static_cast<qsizetype>(colour.name.size())));
    return items;
}

// Where the window was designed to stand, and its outer size with the frame; the client area
// is what that frame leaves, and stays so where the window system reports no frame.
constexpr QPoint DesignedPosition{73, 49};
constexpr QSize OuterSize{946, 684};
constexpr QSize ClientSize{938, 657};
constexpr int FontPixels = 12;

QFont WindowFont()
{
    QFont font("IPAPGothic");
    font.setPixelSize(FontPixels);
    return font;
}

const char* const IconResource = ":/qsplot.svg";

template <typename Control>
Control* Place(Control* control, int x, int y, int width, int height)
{
    control->setGeometry(x, y, width, height);
    return control;
}

template <typename Control>
Control* Bold(Control* control)
{
    QFont font = control->font();
    font.setBold(true);
    control->setFont(font);
    return control;
}

QLabel* TextLabel(const QString& text, QWidget* parent, int x, int y)
{
    auto* label = new QLabel(text, parent);
    label->move(x, y);
    label->adjustSize();
    return label;
}

// Repaints the image when a handler ends, however it ends.
class RepaintOnExit {
public:
    explicit RepaintOnExit(QWidget& widget) : widget_(widget) {}
    ~RepaintOnExit() { widget_.update(); }
    RepaintOnExit(const RepaintOnExit&) = delete;
    RepaintOnExit& operator=(const RepaintOnExit&) = delete;

private:
    QWidget& widget_;
};

QString RateLabel(int index, int mode)
{
    const auto profile = ProfileOf(index);
    const auto label = IsInterpolation(mode) ? profile.interpolationLabel : profile.decimationLabel;
    return QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()));
}

}  // namespace

void TForm1::DialogMessages::Show(std::string_view message)
{
    dialogs_->ShowMessage(QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size())));
}

TForm1::TForm1(UserDialogs& dialogs, QWidget* parent)
    : QWidget(parent), OpenDialog1(dialogs), dialogs_(&dialogs), messages_(dialogs)
{
    new WindowFrameWatch(*this, [this](QMargins frame) { PlaceInFrame(frame); });
    BuildLayout();
    SetTabOrder();
    FormCreate();
    ConnectHandlers();
}

// Each stage row's button caption, the top of its button and flat box, and the top of its path
// box, which the design puts 3 px higher from stage 3 on.
struct StageRowDesign {
    const char* caption;
    int top;
    int pathTop;
};

constexpr std::array<StageRowDesign, MaxStages> StageRowDesigns = {{
    {"set1stStageFile", 32, 32},
    {"set2ndStageFile", 64, 64},
    {"set3rdStageFile", 96, 93},
    {"set4thStageFile", 128, 125},
}};

void TForm1::BuildStageRows()
{
    for (std::size_t s = 0; s < stageRows_.size(); ++s) {
        const auto& design = StageRowDesigns[s];
        auto& row = stageRows_[s];
        row.button = Bold(Place(new PushButton(design.caption, GroupBox1), 14, design.top, 107, 17));
        row.path = Place(new QLineEdit(GroupBox1), 128, design.pathTop, 489, 20);
        row.path->setReadOnly(true);
        row.flat = Place(new QCheckBox("flat", GroupBox1), 632, design.top, 41, 17);
    }
}

void TForm1::BuildLayout()
{
    setWindowTitle(Caption);
    setWindowIcon(QIcon(IconResource));
    setFont(WindowFont());
    move(DesignedPosition);
    resize(ClientSize);

    // Controls keep their designed places; a window smaller than them scrolls.
    auto* frame = new QScrollArea(this);
    frame->setFrameShape(QFrame::NoFrame);
    frame->setFocusPolicy(Qt::NoFocus);
    client_ = new QWidget;
    client_->setFixedSize(ClientSize);
    client_->setAutoFillBackground(true);
    QPalette face = client_->palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    client_->setPalette(face);
    frame->setWidget(client_);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(frame);

    Label2 = Bold(TextLabel("color :", client_, 824, 90));
    Label3 = TextLabel(CreditLine, client_, 768, 2);
    ScrollBox1 = Place(new QScrollArea(client_), 0, 191, 929, 465);
    ScrollBox1->setFrameShape(QFrame::StyledPanel);
    ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1 = new ChartImage(picture_, nullptr);
    ScrollBox1->setWidget(Image1);

    GroupBox1 = Place(new QGroupBox(" choose efc file  ", client_), 128, 16, 681, 161);
    Label1 = Bold(TextLabel("file path list", GroupBox1, 336, 16));
    BuildStageRows();

    RadioGroup1 = Place(new RadioGroup(" mode ", {"interpolation", "decimation"}, client_), 8, 16, 105, 57);
    RadioGroup1->SetItemIndex(0);
    RadioGroup2 = Place(new RadioGroup(" multiple number ", {"x16", "x8", "x4", "x2"}, client_), 8, 88, 105, 89);
    RadioGroup2->SetItemIndex(3);
    Button11 = Bold(Place(new PushButton("draw", client_), 832, 24, 91, 25));
    Button12 = Bold(Place(new PushButton("saveBmpFile", client_), 832, 128, 91, 25));
    CheckBox5 = Bold(Place(new QCheckBox("clearBeforeDraw", client_), 816, 64, 121, 17));
    CheckBox5->setChecked(true);
    ComboBox1 = Place(new QComboBox(client_), 864, 88, 65, 20);
    ComboBox1->addItems(ColourItems());
    ComboBox1->setEditable(true);  // with case-insensitive inline completion
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setCurrentIndex(0);
}

// Every item of a radio group stands in the chain in its place; Tab stops only on the selected
// item of an exclusive group.
void TForm1::SetTabOrder()
{
    QList<QWidget*> order = {ScrollBox1};
    for (std::size_t column = 0; column < StageRow{}.Controls().size(); ++column) {
        for (const auto& row : stageRows_) order.append(row.Controls()[column]);
    }
    for (const RadioGroup* group : {RadioGroup1, RadioGroup2}) {
        for (int i = 0; i < group->ItemCount(); ++i) order.append(group->Item(i));
    }
    order.append({Button11, Button12, CheckBox5, ComboBox1});
    for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void TForm1::ConnectHandlers()
{
    const auto route = [this](QPushButton* button, void (TForm1::*handler)()) {
        connect(button, &QPushButton::clicked, this, [this, handler] { RunHandler([this, handler] { (this->*handler)(); }); });
    };
    route(Button1, &TForm1::Button1Click);
    route(Button2, &TForm1::Button2Click);
    route(Button3, &TForm1::Button3Click);
    route(Button4, &TForm1::Button4Click);
    route(Button11, &TForm1::Button11Click);
    route(Button12, &TForm1::Button12Click);
    connect(RadioGroup1, &RadioGroup::Clicked, this, [this] { RunHandler([this] { RadioGroup1Click(); }); });
    connect(RadioGroup2, &RadioGroup::Clicked, this, [this] { RunHandler([this] { RadioGroup2Click(); }); });
}

// The one place where errors that end a handler are shown; the window goes on.
void TForm1::RunHandler(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const PlatformError& error) {
        const auto text = ErrorDisplayText(error.message());
        dialogs_->ShowError(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    } catch (const std::exception& error) {
        dialogs_->ShowError(QString::fromUtf8(ErrorDisplayText(error.what()).c_str()));
    }
}

void TForm1::FormCreate()
{
    workingFolder_ = QFile::encodeName(QDir::currentPath()).toStdString();
    OpenDialog1.SetInitialFolder(QDir::currentPath());
    rememberedMode_ = RadioGroup1->ItemIndex();
    ApplyStageEnableTable(RadioGroup2->ItemIndex());
}

// The first frame the window manager reports turns the designed outer size into a client size;
// a window the launcher maximised or minimised keeps its state.
void TForm1::PlaceInFrame(QMargins frame)
{
    if (placedInFrame_ || frame.isNull()) return;
    placedInFrame_ = true;
    if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) return;
    resize(ClientSizeInside(OuterSize, frame));
    move(DesignedPosition);
}

// Stage 1's row is always in use; every other row is enabled when its stage is in use.
void TForm1::ApplyStageEnableTable(int multiple)
{
    const int stages = ProfileOf(multiple).stagesInUse;
    for (std::size_t s = 1; s < stageRows_.size(); ++s) {
        const bool inUse = static_cast<int>(s) < stages;
        for (QWidget* control : stageRows_[s].Controls()) control->setEnabled(inUse);
    }
}

void TForm1::RadioGroup2Click() { ApplyStageEnableTable(RadioGroup2->ItemIndex()); }

void TForm1::RadioGroup1Click()
{
    const int mode = RadioGroup1->ItemIndex();
    if (mode != rememberedMode_) {
        if (std::ranges::any_of(stageRows_, [](const StageRow& row) { return !row.path->text().isEmpty(); })) {
            dialogs_->ShowMessage(ClearPathsNotice);
            for (const auto& row : stageRows_) row.path->clear();
        }
        for (int i = 0; i < RadioGroup2->ItemCount(); ++i) RadioGroup2->SetItemText(i, RateLabel(i, mode));
    }
    rememberedMode_ = mode;
}

void TForm1::ChooseStageFile(int stage)
{
    const auto chosen = OpenDialog1.Execute();
    if (!chosen) return;
    stageRows_[static_cast<std::size_t>(stage)].path->setText(*chosen);
    // The dialog leaves the working directory at the chosen file's folder, where the next
    // saved picture lands.
    const QString folder = QFileInfo(*chosen).absolutePath();
    if (QDir::setCurrent(folder)) workingFolder_ = QFile::encodeName(folder).toStdString();
}

int TForm1::ColourIndex() const { return ColourItemIndex(ColourItems(), ComboBox1->currentText()); }

DrawRequest TForm1::ReadDrawRequest() const
{
    DrawRequest request;
    request.clearBeforeDraw = CheckBox5->isChecked();
    request.mode = RadioGroup1->ItemIndex();
    request.multiple = RadioGroup2->ItemIndex();
    for (std::size_t s = 0; s < stageRows_.size(); ++s) {
        request.stagePaths[s] = QFile::encodeName(stageRows_[s].path->text()).toStdString();
        request.stageFlat[s] = stageRows_[s].flat->isChecked();
    }
    request.colourIndex = ColourIndex();
    return request;
}

void TForm1::Button11Click()
{
    const RepaintOnExit repaint(*Image1);
    const CursorOverride busy(Qt::WaitCursor);
    const DrawSettings settings{UserDecimalSeparator(), AvailableCores()};
    RunDrawCommand(ReadDrawRequest(), picture_, messages_, settings);
}

void TForm1::Button12Click()
{
    if (const auto refusal = SaveChartBitmap(picture_, workingFolder_, ReadDrawRequest().stagePaths)) {
        dialogs_->ShowMessage(QString::fromUtf8(refusal->data(), static_cast<qsizetype>(refusal->size())));
    }
}

}  // namespace qsplot
