// SPDX-License-Identifier: MIT
// Accessible names of what the AT-SPI test cannot easily reach: every size a logo frame names,
// and the picture import's fields.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QWidget>

#include "app/AccessibleNames.h"
#include "app/ImportPictureDialog.h"
#include "app/tests/WindowTestSupport.h"

namespace vantrel::app {
namespace {

TEST(AccessibleNames, LogoFramesAreNamedByTheirLogos) {
    EXPECT_EQ(LogoFrameName(kStartupSlot, 96, 92), QStringLiteral("Start-up logo, 96 \u00d7 92"));
    EXPECT_EQ(LogoFrameName(kShutdownSlot, 4, 1), QStringLiteral("Shut-down logo, 4 \u00d7 1"));
    EXPECT_EQ(LogoFrameName(kStartupSlot, 0, 0), QStringLiteral("no start-up logo"));
    EXPECT_EQ(LogoFrameName(kShutdownSlot, 8, 0), QStringLiteral("no shut-down logo"));
}

TEST(AccessibleNames, ImportFieldsWithoutALabelAndThePreviewsAreNamed) {
    testing::EnsureApplication();
    ImportPictureDialog dialog(QStringLiteral("Import picture"), {});
    const std::pair<const char*, const char*> named[] = {
        {"fileEdit", "Picture file"},
        {"widthBox", "Width"},
        {"heightBox", "Height"},
        {"preview", "Logo preview"},
        {"zoomedPreview", "Zoomed logo preview"},
    };
    for (const auto& [object, name] : named) {
        auto* widget = dialog.findChild<QWidget*>(QString::fromLatin1(object));
        ASSERT_NE(widget, nullptr) << object;
        EXPECT_EQ(widget->accessibleName(), QString::fromUtf8(name)) << object;
        EXPECT_FALSE(widget->accessibleDescription().isEmpty()) << object;
    }
    // The fields with a label in the form are named by it, as Qt names a label's buddy.
    auto* brightness = dialog.findChild<QWidget*>(QStringLiteral("brightnessBox"));
    ASSERT_NE(brightness, nullptr);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(brightness);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Brightness:"));
}

}  // namespace
}  // namespace vantrel::app
