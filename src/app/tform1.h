#pragma once

#include "app/chart_image.h"
#include "app/open_dialog.h"
#include "app/radio_group.h"
#include "app/user_dialogs.h"
#include "chart/chart_picture.h"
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
#include <string>

namespace qsplot {

// The one window: every control under its layout name, the handlers of their events, the
// remembered mode and the picture.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(UserDialogs& dialogs, QWidget* parent = nullptr);

    QLabel* Label2;
    QLabel* Label3;
    QScrollArea* ScrollBox1;
    ChartImage* Image1;
    QGroupBox* GroupBox1;
    QLabel* Label1;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button4;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QCheckBox* CheckBox3;
    QCheckBox* CheckBox4;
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

private:
    class DialogMessages final : public MessageDisplay {
    public:
        explicit DialogMessages(UserDialogs& dialogs) : dialogs_(&dialogs) {}
        void Show(std::string_view message) override;

    private:
        UserDialogs* dialogs_;
    };

    void BuildLayout();
    void ConnectHandlers();
    void SetTabOrder();
    void PlaceInFrame(QMargins frame);
    void RunHandler(const std::function<void()>& handler);
    void ApplyStageEnableTable(int multiple);
    void ChooseStageFile(int stage);
    DrawRequest ReadDrawRequest() const;
    std::array<QLineEdit*, 4> PathBoxes() const { return {Edit1, Edit2, Edit3, Edit4}; }

    UserDialogs* dialogs_;
    DialogMessages messages_;
    ChartPicture picture_;
    QWidget* client_;
    std::string workingFolder_;  // as last set, to name it even when it is gone
    int rememberedMode_ = 0;
    bool placedInFrame_ = false;
};

}  // namespace qsplot
