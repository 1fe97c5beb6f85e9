#include "app/tform1.h"

#include "app/accessible_role.h"
#include "app/caption_fit.h"
#include "app/chart_copy.h"
#include "app/colour_item.h"
#include "app/cursor_override.h"
#include "app/push_button.h"
#include "app/stage_file_list.h"
#include "app/window_frame.h"
#include "chart/chart_export.h"
#include "chart/chart_layout.h"
#include "core/file_path.h"
#include "core/platform_error.h"
#include "core/trace_colours.h"
#include "drawing/error_display.h"
#include "drawing/parallel_trace_points.h"
#include "drawing/user_decimal_separator.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QVBoxLayout>

#include <unistd.h>

namespace qsplot {

namespace {

const QString Caption = "Quellspan マルチレートフィルタ周波数特性表示ツール";
const QString ClearPathsNotice = "ファイル パス リストをクリアしてもよろしいですか？";
const QString CreditLine = "qsplot design team  100328";
// The chart as a screen reader names it: by the drawing it shows last.
const QString NoChartName = "response chart, no picture";
const QString ClearedChartName = "response chart, blank";
const QString ChartNamePrefix = "response chart, ";
QStringList ColourItems()
{
    QStringList items;
    for (const auto& colour : TraceColours) items.append(QString::fromLatin1(colour.name.data(), static_cast<qsizetype>(colour.name.size())));
    return items;
}

// Where the window's frame was designed to stand, and the client area the controls were laid
// out in, which the window keeps whatever frame the window manager draws around it.
constexpr QPoint DesignedPosition{73, 49};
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

// Where its caption does not fit in the face found, set smaller (see FitCaption).
template <typename Button>
Button* Fitted(Button* button)
{
    FitCaption(*button);
    return button;
}

enum class Weight { Regular, Bold };

// A label with its top-left corner at `at`, sized to its text once its font is final, no wider
// than the design made it.
QLabel* TextLabel(const QString& text, QWidget* parent, QPoint at, int designedWidth, Weight weight)
{
    auto* label = new QLabel(text, parent);
    label->move(at);
    if (weight == Weight::Bold) Bold(label);
    FitLabel(*label, designedWidth);
    return label;
}

// Marks a drawing as under way for as long as it lives.
class DrawingUnderway {
public:
    explicit DrawingUnderway(bool& drawing) : drawing_(drawing) { drawing_ = true; }
    ~DrawingUnderway() { drawing_ = false; }
    DrawingUnderway(const DrawingUnderway&) = delete;
    DrawingUnderway& operator=(const DrawingUnderway&) = delete;

private:
    bool& drawing_;
};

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
        row.button = Fitted(Bold(Place(new PushButton(design.caption, GroupBox1), 14, design.top, 107, 17)));
        row.path = Place(new QLineEdit(GroupBox1), 128, design.pathTop, 489, 20);
        row.path->setReadOnly(true);
        row.path->setAcceptDrops(false);  // files dropped on it go to the window
        row.flat = Fitted(Place(new QCheckBox("flat", GroupBox1), 632, design.top, 41, 17));
        // The rows look alike; a screen reader tells them apart by stage.
        row.path->setAccessibleName(QString("stage %1 path").arg(s + 1));
        row.flat->setAccessibleName(QString("stage %1 flat").arg(s + 1));
    }
}

void TForm1::BuildLayout()
{
    setWindowTitle(Caption);
    setAcceptDrops(true);
    SetAccessibleRole(*this, QAccessible::Window);
    setWindowIcon(QIcon(IconResource));
    setFont(WindowFont());
    PlaceOnScreen(QMargins());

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

    Label2 = TextLabel("color :", client_, {824, 90}, 38, Weight::Bold);
    Label3 = TextLabel(CreditLine, client_, {768, 2}, 169, Weight::Regular);
    ScrollBox1 = Place(new QScrollArea(client_), 0, 191, 929, 465);
    ScrollBox1->setFrameShape(QFrame::StyledPanel);
    ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ScrollBox1->setFocusPolicy(Qt::ClickFocus);  // a click lets the arrow keys scroll the chart; Tab passes it by
    Image1 = new ChartImage(picture_, nullptr);
    SetAccessibleRole(*Image1, QAccessible::Graphic);
    Image1->setAccessibleName(NoChartName);
    ScrollBox1->setWidget(Image1);

    GroupBox1 = Place(new QGroupBox(" choose efc file  ", client_), 128, 16, 681, 161);
    Label1 = TextLabel("file path list", GroupBox1, {336, 16}, 76, Weight::Bold);
    BuildStageRows();

    RadioGroup1 = Place(new RadioGroup(" mode ", {"interpolation", "decimation"}, client_), 8, 16, 105, 57);
    RadioGroup1->SetItemIndex(0);
    RadioGroup1->FitCaptions();
    RadioGroup2 = Place(new RadioGroup(" multiple number ", {"x16", "x8", "x4", "x2"}, client_), 8, 88, 105, 89);
    RadioGroup2->SetItemIndex(3);
    RadioGroup2->FitCaptions();
    Button11 = Fitted(Bold(Place(new PushButton("draw", client_), 832, 24, 91, 25)));
    Button12 = Fitted(Bold(Place(new PushButton("saveBmpFile", client_), 832, 128, 91, 25)));
    CheckBox5 = Fitted(Bold(Place(new QCheckBox("clearBeforeDraw", client_), 816, 64, 121, 17)));
    CheckBox5->setChecked(true);
    ComboBox1 = Place(new QComboBox(client_), 864, 88, 65, 20);
    ComboBox1->addItems(ColourItems());
    ComboBox1->setEditable(true);  // with case-insensitive inline completion
    ComboBox1->lineEdit()->setAcceptDrops(false);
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
    ConnectCopy();
}

// The one place where errors that end a handler are shown; the window goes on, unless it was
// asked to close while a drawing ran. Handlers run one at a time: none starts while a drawing
// answers the window system (a screen reader's press of a button, say).
void TForm1::RunHandler(const std::function<void()>& handler)
{
    if (drawing_) return;
    try {
        handler();
    } catch (const PlatformError& error) {
        const auto text = ErrorDisplayText(error.message());
        dialogs_->ShowError(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    } catch (const std::exception& error) {
        dialogs_->ShowError(QString::fromUtf8(ErrorDisplayText(error.what()).c_str()));
    }
    if (closeWhenDrawn_ && !drawing_) {
        closeWhenDrawn_ = false;
        close();
    }
}

// A drawing runs to its end: a close asked for meanwhile waits for it.
void TForm1::closeEvent(QCloseEvent* event)
{
    if (drawing_) {
        closeWhenDrawn_ = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TForm1::FormCreate()
{
    workingFolder_ = QFile::encodeName(QDir::currentPath()).toStdString();
    OpenDialog1.SetInitialFolder(QDir::currentPath());
    rememberedMode_ = RadioGroup1->ItemIndex();
    ApplyStageEnableTable(RadioGroup2->ItemIndex());
}

// Placed first as if it had no frame, and again once the window manager has framed it, with
// that frame; a window the launcher maximised or minimised keeps its state.
void TForm1::PlaceInFrame(QMargins frame)
{
    if (placedInFrame_ || frame.isNull()) return;
    placedInFrame_ = true;
    if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) return;
    PlaceOnScreen(frame);
}

void TForm1::PlaceOnScreen(QMargins frame)
{
    const QScreen* shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
    const WindowPlacement placement = FitInto(shownOn->availableGeometry(), DesignedPosition, ClientSize, frame);
    resize(placement.clientSize);
    move(placement.frameTopLeft);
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
        if (std::ranges::any_of(stagePaths_, [](const std::string& path) { return !path.empty(); })) {
            dialogs_->ShowMessage(ClearPathsNotice);
            for (std::size_t s = 0; s < stagePaths_.size(); ++s) SetStagePath(s, {});
        }
        for (int i = 0; i < RadioGroup2->ItemCount(); ++i) RadioGroup2->SetItemText(i, RateLabel(i, mode));
    }
    rememberedMode_ = mode;
}

void TForm1::ChooseStageFile(int stage)
{
    if (const auto chosen = OpenDialog1.Execute()) {
        TakeStageFile(static_cast<std::size_t>(stage), QFile::encodeName(*chosen).toStdString());
    }
}

void TForm1::SetStagePath(std::size_t stage, const std::string& path)
{
    stagePaths_[stage] = path;
    stageRows_[stage].path->setText(QFile::decodeName(path.c_str()));
}

// As the dialog takes a chosen file, given by its full path: into the stage's path box, and the
// working directory to the file's folder, where the next saved picture lands and the next
// dialog starts.
void TForm1::TakeStageFile(std::size_t stage, const std::string& path)
{
    SetStagePath(stage, path);
    OpenDialog1.Remember(QFile::decodeName(path.c_str()));
    const std::string folder = FolderOf(path);
    if (::chdir(folder.c_str()) == 0) workingFolder_ = folder;
}

// False, after its message, for a list the window cannot take.
bool TForm1::TakeStageFileList(const std::vector<std::string>& files)
{
    if (const auto refusal = RefusalOfStageFiles(files)) {
        dialogs_->ShowMessage(*refusal);
        return false;
    }
    if (files.empty()) return false;
    // n files are the stages of the rate change with n stages in use: x2 for one, x16 for four.
    RadioGroup2->SetItemIndex(MaxStages - static_cast<int>(files.size()));
    RadioGroup2Click();
    // All named from where they were given, before the first moves the working directory.
    std::vector<std::string> paths;
    for (const std::string& file : files) paths.push_back(FullStagePath(file));
    for (std::size_t s = 0; s < paths.size(); ++s) TakeStageFile(s, paths[s]);
    return true;
}

void TForm1::TakeStageFiles(const std::vector<std::string>& files)
{
    RunHandler([this, &files] { TakeStageFileList(files); });
}

void TForm1::OpenFromCommandLine(const std::vector<std::string>& arguments)
{
    RunHandler([this, &arguments] {
        if (TakeStageFileList(arguments)) Button11Click();
    });
}

void TForm1::AcceptLocalFiles(QDropEvent& event) const
{
    if (!drawing_ && LocalFilesOf(*event.mimeData())) {
        event.acceptProposedAction();
    } else {
        event.ignore();
    }
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) { AcceptLocalFiles(*event); }

void TForm1::dragMoveEvent(QDragMoveEvent* event) { AcceptLocalFiles(*event); }

void TForm1::dropEvent(QDropEvent* event)
{
    const auto files = drawing_ ? std::nullopt : LocalFilesOf(*event->mimeData());
    if (!files) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Taken once the drop is over: the file manager waits for the drop to end, and a box the
    // files may bring must not hold its drag up.
    const auto stage = StageWithPathBoxAt(event->position().toPoint());
    QMetaObject::invokeMethod(
        this,
        [this, stage, files = *files] {
            if (stage) {
                RunHandler([&] { TakeStageFile(*stage, FullStagePath(files.front())); });
            } else {
                TakeStageFiles(files);
            }
        },
        Qt::QueuedConnection);
}

// The stage in use whose path box is at `point` of the window, if any.
std::optional<std::size_t> TForm1::StageWithPathBoxAt(QPoint point) const
{
    const QWidget* target = childAt(point);
    for (std::size_t s = 0; s < stageRows_.size(); ++s) {
        if (stageRows_[s].path == target && target->isEnabled()) return s;
    }
    return std::nullopt;
}

void TForm1::CopyChart()
{
    RunHandler([this] {
        if (const ChartRaster* raster = picture_.Existing()) CopyChartToClipboard(*raster);
    });
}

// Ctrl+C anywhere in the window, or Copy in the chart's context menu; a text field with
// selected text keeps Ctrl+C for its text.
void TForm1::ConnectCopy()
{
    auto* copy = new QAction("Copy", Image1);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WindowShortcut);
    Image1->addAction(copy);
    Image1->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(copy, &QAction::triggered, this, &TForm1::CopyChart);
    for (const auto& row : stageRows_) new CopyKeyWithoutSelection(*row.path);
    new CopyKeyWithoutSelection(*ComboBox1->lineEdit());
}

int TForm1::ColourIndex() const { return ColourItemIndex(ColourItems(), ComboBox1->currentText()); }

DrawRequest TForm1::ReadDrawRequest() const
{
    DrawRequest request;
    request.clearBeforeDraw = CheckBox5->isChecked();
    request.mode = RadioGroup1->ItemIndex();
    request.multiple = RadioGroup2->ItemIndex();
    for (std::size_t s = 0; s < stageRows_.size(); ++s) {
        request.stagePaths[s] = stagePaths_[s];
        request.stageFlat[s] = stageRows_[s].flat->isChecked();
    }
    request.colourIndex = ColourIndex();
    return request;
}

void TForm1::Button11Click()
{
    const RepaintOnExit repaint(*Image1);
    const CursorOverride busy(Qt::WaitCursor);
    const DrawingUnderway underway(drawing_);
    DrawSettings settings{UserDecimalSeparator(), AvailableCores()};
    // The window keeps answering its window manager (pings, repaints, a close) while the curve
    // is drawn; the user's input waits for the curve, as it would for a drawing that held the
    // thread throughout.
    settings.whileDrawing = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    const DrawRequest request = ReadDrawRequest();
    if (request.clearBeforeDraw) Image1->setAccessibleName(ClearedChartName);
    if (RunDrawCommand(request, picture_, messages_, settings) == DrawOutcome::Drawn) DescribeChart(request);
}

// Named after the latest chart on the picture, its stage captions as the description.
void TForm1::DescribeChart(const DrawRequest& request)
{
    const MultipleProfile profile = ProfileOf(request.multiple);
    Image1->setAccessibleName(ChartNamePrefix + QString::fromStdString(RateChangeName(profile, request.mode)));
    QStringList captions;
    for (int s = 0; s < profile.stagesInUse; ++s) {
        captions.append(QFile::decodeName(StageCaption(s, request.stagePaths[static_cast<std::size_t>(s)]).c_str()));
    }
    Image1->setAccessibleDescription(captions.join('\n'));
}

void TForm1::Button12Click()
{
    if (const auto refusal = SaveChartBitmap(picture_, workingFolder_, ReadDrawRequest().stagePaths)) {
        dialogs_->ShowMessage(QString::fromUtf8(refusal->data(), static_cast<qsizetype>(refusal->size())));
    }
}

}  // namespace qsplot
