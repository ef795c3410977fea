// The main window: every element at its design place, the nine handlers that start the
// operations, and the one function that shows what the editor state holds.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "logo/EditorState.h"
#include "logo/UserInterface.h"

class QLabel;
class QPushButton;

namespace vantrel::app {
class Bevel;
class ImageControl;
class QtUserInterface;
class RadioGroup;
class Shape;
}  // namespace vantrel::app

class TForm1 : public QWidget {
public:
    // Builds the window from its description and runs FormCreate; the window is not shown yet.
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Graphic elements, in the order they are drawn (a later one covers an earlier one).
    vantrel::app::Shape* Shape3;
    vantrel::app::Shape* Shape7;
    QLabel* Label3;
    vantrel::app::Shape* Shape2;
    QLabel* Label2;
    vantrel::app::Shape* Shape6;
    vantrel::app::Shape* Shape5;
    vantrel::app::Shape* Shape4;
    vantrel::app::ImageControl* Image1;
    vantrel::app::ImageControl* Image2;
    QLabel* Label1;
    vantrel::app::Shape* Shape1;
    vantrel::app::Bevel* Bevel1;

    // Controls that take input, above every graphic element.
    QPushButton* Button11;
    QPushButton* Button7;
    QPushButton* Button8;
    QPushButton* Button1;
    QPushButton* Button2;
    vantrel::app::RadioGroup* RadioGroup1;
    QPushButton* Button12;
    QPushButton* Button13;
    QPushButton* Button14;

    // The handlers. Each gets the control that raised the event and does not use it.
    void FormCreate(QObject* Sender);
    void Button7Click(QObject* Sender);
    void Button8Click(QObject* Sender);
    void Button1Click(QObject* Sender);
    void Button2Click(QObject* Sender);
    void Button14Click(QObject* Sender);
    void Button13Click(QObject* Sender);
    void Button11Click(QObject* Sender);
    void Button12Click(QObject* Sender);

    vantrel::EditorState& state() { return m_state; }
    // From now on the operations' dialogs and boxes go to `ui`, which must outlive the window
    // or be replaced first; tests put a scripted one here.
    void setUserInterface(vantrel::UserInterface& ui) { m_ui = &ui; }

private:
    void buildElements();
    void buildControls();
    // Runs one operation inside the guard, then shows the state it left.
    void runHandler(const std::function<void()>& operation);
    // Applies the editor state to the widgets: enabled buttons, both picture controls, caption.
    void showState();
    void showCaption(const std::string& caption);
    std::uint8_t selectedPort() const;

    vantrel::EditorState m_state;
    std::unique_ptr<vantrel::app::QtUserInterface> m_ownInterface;
    vantrel::UserInterface* m_ui;
    bool m_handlerRunning = false;
};

// The one main window of the running program, set by the program's start-up.
extern TForm1* Form1;
