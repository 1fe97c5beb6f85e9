#pragma once

#include "app/chart_image.h"
#include "app/open_dialog.h"
#include "app/radio_group.h"
#include "app/user_dialogs.h"
#include "chart/chart_picture.h"
#include "core/stage_limits.h"
#include "drawing/draw_command.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qsplot {

// The one window: every control under its layout name, the handlers of their events, the
// remembered mode and the picture.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    // The controls of one stage: its file button, its path box and its flat box.
    struct StageRow {
        QPushButton* button = nullptr;
        QLineEdit* path = nullptr;
        QCheckBox* flat = nullptr;

        std::array<QWidget*, 3> Controls() const { return {button, path, flat}; }
    };

    explicit TForm1(UserDialogs& dialogs, QWidget* parent = nullptr);

    // Stage 1 first; the rows hold the controls named Button1-4, Edit1-4 and CheckBox1-4.
    const std::array<StageRow, MaxStages>& StageRows() const { return stageRows_; }

    QLabel* Label2;
    QLabel* Label3;
    QScrollArea* ScrollBox1;
    ChartImage* Image1;
    QGroupBox* GroupBox1;
    QLabel* Label1;

private:
    std::array<StageRow, MaxStages> stageRows_;

public:
    QPushButton*& Button1{stageRows_[0].button};
    QPushButton*& Button2{stageRows_[1].button};
    QPushButton*& Button3{stageRows_[2].button};
    QPushButton*& Button4{stageRows_[3].button};
    QLineEdit*& Edit1{stageRows_[0].path};
    QLineEdit*& Edit2{stageRows_[1].path};
    QLineEdit*& Edit3{stageRows_[2].path};
    QLineEdit*& Edit4{stageRows_[3].path};
    QCheckBox*& CheckBox1{stageRows_[0].flat};
    QCheckBox*& CheckBox2{stageRows_[1].flat};
    QCheckBox*& CheckBox3{stageRows_[2].flat};
    QCheckBox*& CheckBox4{stageRows_[3].flat};
    RadioGroup* RadioGroup1;
    RadioGroup* RadioGroup2;
    QPushButton* Button11;
    QPushButton* Button12;
    QCheckBox* CheckBox5;
    QComboBox* ComboBox1;
    OpenDialog OpenDialog1;

    // The mode as the mode handler last left it: 0 interpolation, else decimation.
    int RememberedMode() const { return rememberedMode_; }
    const ChartPicture& Picture() const { return picture_; }
    // The colour box's item index as a drawing reads it.
    int ColourIndex() const;

    void FormCreate();
    void Button1Click() { ChooseStageFile(0); }
    void Button2Click() { ChooseStageFile(1); }
    void Button3Click() { ChooseStageFile(2); }
    void Button4Click() { ChooseStageFile(3); }
    void Button11Click();
    void Button12Click();
    void RadioGroup1Click();
    void RadioGroup2Click();

    // The stage files of the command line (the arguments after the program's name, as the
    // system gave their bytes), taken as TakeStageFiles takes them and then drawn as "draw"
    // draws; none: nothing.
    void OpenFromCommandLine(const std::vector<std::string>& arguments);
    // One to four files for stages 1 and on, each as its stage button would take it, the rate
    // change set from their number; anything else is refused in a message box.
    void TakeStageFiles(const std::vector<std::string>& files);
    // Puts the picture, if there is one, on the clipboard (Ctrl+C, or Copy on the chart).
    void CopyChart();
    // Stage `stage`'s path box (0: stage 1) shows and holds `path`, the bytes the system names
    // the file by: what choosing it sets, without moving the working directory.
    void SetStagePath(std::size_t stage, const std::string& path);

protected:
    void closeEvent(QCloseEvent* event) override;
    // Local files dropped on a stage row's path box are that stage's; dropped anywhere else,
    // they are taken from stage 1 on.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    class DialogMessages final : public MessageDisplay {
    public:
        explicit DialogMessages(UserDialogs& dialogs) : dialogs_(&dialogs) {}
        void Show(std::string_view message) override;

    private:
        UserDialogs* dialogs_;
    };

    void BuildLayout();
    void BuildStageRows();
    void ConnectHandlers();
    void SetTabOrder();
    void PlaceInFrame(QMargins frame);
    void PlaceOnScreen(QMargins frame);
    void RunHandler(const std::function<void()>& handler);
    void ApplyStageEnableTable(int multiple);
    void ChooseStageFile(int stage);
    void TakeStageFile(std::size_t stage, const std::string& path);
    bool TakeStageFileList(const std::vector<std::string>& files);
    void AcceptLocalFiles(QDropEvent& event) const;
    std::optional<std::size_t> StageWithPathBoxAt(QPoint point) const;
    void ConnectCopy();
    DrawRequest ReadDrawRequest() const;
    void DescribeChart(const DrawRequest& request);

    UserDialogs* dialogs_;
    DialogMessages messages_;
    ChartPicture picture_;
    QWidget* client_;
    // The files the path boxes show, as the system names them: a name that is not UTF-8 is
    // shown as well as its characters allow, and still opened by its own bytes.
    std::array<std::string, MaxStages> stagePaths_;
    std::string workingFolder_;  // as last set, to name it even when it is gone
    int rememberedMode_ = 0;
    bool placedInFrame_ = false;
    bool drawing_ = false;
    bool closeWhenDrawn_ = false;  // a close was asked for while a drawing ran
};

}  // namespace qsplot
