// SPDX-License-Identifier: MIT
// Accessible names and descriptions, kept apart from the layout code that places the controls.
#include "app/AccessibleNames.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDialog>
#include <QWidget>

#include "app/WindowControls.h"

namespace vantrel::app {

namespace {

// The logo frames are pictures to assistive technology, not empty panels.
QAccessibleInterface* LogoFrameAccessible(const QString&, QObject* object) {
    // Qt asks this factory about every object it exposes. Anything that is not a widget, or is a
    // widget but not an ImageControl, gets nullptr, so Qt keeps its usual interface for it.
    if (auto* frame = qobject_cast<QWidget*>(object); frame != nullptr) {
        if (dynamic_cast<ImageControl*>(frame) != nullptr) {
            // The Graphic role makes a screen reader announce the frame as a picture, and the name
            // set by DescribeMainWindow then says which logo it shows.
            return new QAccessibleWidget(frame, QAccessible::Graphic);
        }
    }
    return nullptr;
}

// Sets a value only when it differs, so the repeated calls after each logo or cursor change leave
// unchanged names and descriptions alone. An empty name means "keep the widget's own name", for
// example a button's caption. An empty description, by contrast, does clear the description. A
// null widget, which is what Child returns for a missing control, is ignored.
void Describe(QWidget* widget, const QString& name, const QString& description) {
    if (widget == nullptr) {
        return;
    }
    if (!name.isEmpty() && widget->accessibleName() != name) {
        widget->setAccessibleName(name);
    }
    if (widget->accessibleDescription() != description) {
        widget->setAccessibleDescription(description);
    }
}

// findChild searches all descendants by object name and returns nullptr when none matches;
// Describe skips that case.
QWidget* Child(QWidget& parent, const char* name) {
    return parent.findChild<QWidget*>(QString::fromLatin1(name));
}

// Any code other than the three named ones is spoken as "white".
QString GreyName(GreyCode code) {
    switch (code) {
        case kBlackCode:
            return QStringLiteral("black");
        case kDarkGreyCode:
            return QStringLiteral("dark grey");
        case kLightGreyCode:
            return QStringLiteral("light grey");
        default:
            return QStringLiteral("white");
    }
}

}  // namespace

// A zero or negative side means the slot is empty. For example, (kStartupSlot, 96, 92) gives
// "Start-up logo, 96 × 92", and (kShutdownSlot, 0, 10) gives "no shut-down logo".
QString LogoFrameName(LogoSlot slot, int width, int height) {
    if (width <= 0 || height <= 0) {
        return slot == kStartupSlot ? QStringLiteral("no start-up logo")
                                    : QStringLiteral("no shut-down logo");
    }
    return (slot == kStartupSlot ? QStringLiteral("Start-up logo, %1 \u00d7 %2")
                                 : QStringLiteral("Shut-down logo, %1 \u00d7 %2"))
        .arg(width)
        .arg(height);
}

void DescribeMainWindow(QWidget& window) {
    // A function-local static runs its initialiser only on the first call, so the factory is
    // installed once even though this function runs again whenever a logo may have changed.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&LogoFrameAccessible);
        return true;
    }();
    (void)factoryInstalled;

    const QString frameHelp = QStringLiteral(
        "Right-click or press the menu key for Import picture, Paste picture, Copy logo and Edit "
        "logo; double-click to edit the logo; drop a picture file to import it");
    // Pairs each frame's object name with the slot it shows.
    for (const auto& [name, slot] :
         {std::pair{"Image1", kStartupSlot}, std::pair{"Image2", kShutdownSlot}}) {
        auto* frame = dynamic_cast<ImageControl*>(Child(window, name));
        if (frame == nullptr) {
            continue;
        }
        // A frame with a null image passes a 0 × 0 size so that LogoFrameName chooses the "no …
        // logo" wording. Otherwise the spoken size is the frame widget's own width and height.
        const bool shows = !frame->image().isNull();
        Describe(frame,
                 LogoFrameName(slot, shows ? frame->width() : 0, shows ? frame->height() : 0),
                 frameHelp);
    }

    struct Control {
        const char* name;
        const char* description;
    };
    // Buttons receive only a description; the empty name passed below keeps their caption as the
    // spoken name.
    static constexpr Control kControls[] = {
        {"Button7", "Loads a BMP picture as the start-up logo"},
        {"Button8", "Loads a BMP picture as the shut-down logo"},
        {"Button1", "Saves the start-up logo as a BMP picture"},
        {"Button2", "Saves the shut-down logo as a BMP picture"},
        {"Button11", "Reads the logo section from the device on the selected port"},
        {"Button12", "Writes the logo section into the device on the selected port"},
        {"Button14", "Loads both logos from a section file"},
        {"Button13", "Saves both logos as a section file"},
    };
    for (const Control& control : kControls) {
        Describe(Child(window, control.name), QString(), QString::fromUtf8(control.description));
    }
    // The port group is the only main-window control given an explicit name here.
    Describe(Child(window, "RadioGroup1"), QStringLiteral("Serial port"),
             QStringLiteral("The port the device is on; right-click to choose which of this "
                            "machine's serial ports the selected COM name stands for"));
}

// Fields that pass an empty name keep whatever name they already have. The width and height boxes
// share one form row, and the previews are plain labels, so those get names of their own.
void DescribeImportDialog(QDialog& dialog) {
    Describe(Child(dialog, "fileEdit"), QStringLiteral("Picture file"),
             QStringLiteral("A PNG, JPEG, GIF, BMP, WebP or TIFF picture to convert"));
    Describe(Child(dialog, "fitBox"), QString(),
             QStringLiteral("How the picture is sized to the logo area"));
    Describe(Child(dialog, "widthBox"), QStringLiteral("Width"),
             QStringLiteral("The logo's width in pixels, rounded to a multiple of 4"));
    Describe(Child(dialog, "heightBox"), QStringLiteral("Height"),
             QStringLiteral("The logo's height in pixels"));
    Describe(Child(dialog, "ditherBox"), QString(),
             QStringLiteral("How the four greys are chosen"));
    Describe(Child(dialog, "brightnessBox"), QString(),
             QStringLiteral("From -100 to 100 per cent of black to white"));
    Describe(Child(dialog, "contrastBox"), QString(),
             QStringLiteral("From -100 to 100: the distance from mid-grey times 4 to that power "
                            "over 100"));
    Describe(Child(dialog, "preview"), QStringLiteral("Logo preview"),
             QStringLiteral("The converted logo at its own size, as the device shows it"));
    Describe(Child(dialog, "zoomedPreview"), QStringLiteral("Zoomed logo preview"),
             QStringLiteral("The converted logo enlarged"));
}

// The name changes only with the logo's size. When the cursor lies outside the logo, the
// description stays empty, which clears any earlier pixel description.
void DescribeLogoCanvas(QWidget& canvas, const Logo& logo, Point cursor) {
    const QString name =
        QStringLiteral("Logo canvas, %1 \u00d7 %2").arg(logo.width()).arg(logo.height());
    QString description;
    // For example, cursor (3, 5) on a dark grey pixel gives "Pixel 3, 5: dark grey. Arrow keys
    // move…".
    if (logo.contains(cursor)) {
        description = QStringLiteral(
                          "Pixel %1, %2: %3. Arrow keys move the cursor; Space sets "
                          "the pixel to the left button's grey, Shift+Space to the "
                          "right button's")
                          .arg(cursor.x)
                          .arg(cursor.y)
                          .arg(GreyName(logo.at(cursor)));
    }
    Describe(&canvas, name, description);
}

}  // namespace vantrel::app
