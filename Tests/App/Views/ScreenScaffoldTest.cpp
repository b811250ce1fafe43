// SPDX-License-Identifier: MIT
// The frame every screen shares: its parts in order with a divider between
// each two, a footer that hides with its divider, the progress page in place
// of the whole frame, and the names a screen reader gives its parts.
#include "App/Views/ScreenScaffold.h"

#include "App/Views/Divider.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace dustwick {
namespace {

class ScreenScaffoldTest : public testing::Test {
protected:
    void SetUp() override { show({QStringLiteral("Orphaned leftovers")}); }

    void show(const ScreenScaffold::Names& names) {
        delete scaffold;
        auto* header = new QLabel(QStringLiteral("Header"), &window);
        auto* body = new QLabel(QStringLiteral("Body"), &window);
        scaffold = new ScreenScaffold(names, header, body, &window);
        scaffold->footer().addWidget(new QPushButton(QStringLiteral("Act")));
        delete window.layout();
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(scaffold);
        window.resize(400, 300);
        window.show();
        scaffold->show();
    }

    // The frame's visible parts from top to bottom, by kind.
    QStringList visibleParts() const {
        QStringList parts;
        const QLayout* column = scaffold->content()->layout();
        for (int at = 0; at < column->count(); ++at) {
            const QWidget* part = column->itemAt(at)->widget();
            if (!part || !part->isVisible())
                continue;
            if (qobject_cast<const Divider*>(part))
                parts << QStringLiteral("divider");
            else if (part == scaffold->footerWidget())
                parts << QStringLiteral("footer");
            else
                parts << qobject_cast<const QLabel*>(part)->text();
        }
        return parts;
    }

    QWidget window;
    ScreenScaffold* scaffold = nullptr;
};

TEST_F(ScreenScaffoldTest, HeaderBodyAndFooterStandApartByDividers) {
    EXPECT_EQ(visibleParts(), (QStringList{"Header", "divider", "Body", "divider", "footer"}));
    // The body takes the height the header and the footer leave.
    EXPECT_EQ(static_cast<QVBoxLayout*>(scaffold->content()->layout())->stretch(2), 1);
}

TEST_F(ScreenScaffoldTest, AHiddenFooterTakesItsDividerWithIt) {
    scaffold->setFooterShown(false);
    EXPECT_EQ(visibleParts(), (QStringList{"Header", "divider", "Body"}));
    scaffold->setFooterShown(true);
    EXPECT_EQ(visibleParts(), (QStringList{"Header", "divider", "Body", "divider", "footer"}));
}

TEST_F(ScreenScaffoldTest, WhileLoadingTheProgressReplacesTheWholeFrame) {
    // Without a progress page there is nothing to show in its place.
    scaffold->setLoading(true);
    EXPECT_FALSE(scaffold->isLoading());
    EXPECT_TRUE(scaffold->content()->isVisible());

    // A screen that loads starts loading, until it says otherwise.
    show({QStringLiteral("Developer caches"), QStringLiteral("Measuring caches…")});
    EXPECT_TRUE(scaffold->isLoading());
    EXPECT_FALSE(scaffold->content()->isVisible());
    const auto* label = scaffold->findChild<QLabel*>(QStringLiteral("progressLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), QStringLiteral("Measuring caches…"));

    scaffold->setLoading(false);
    EXPECT_FALSE(scaffold->isLoading());
    EXPECT_TRUE(scaffold->content()->isVisible());
}

TEST_F(ScreenScaffoldTest, TheScreenAndItsFooterAreNamedForAssistiveTools) {
    EXPECT_EQ(scaffold->accessibleName(), QStringLiteral("Orphaned leftovers"));
    EXPECT_EQ(scaffold->footerWidget()->accessibleName(),
              QStringLiteral("Orphaned leftovers actions"));
    // The footer's controls are its own.
    EXPECT_EQ(scaffold->footerWidget()->findChild<QPushButton*>()->text(), QStringLiteral("Act"));
}

} // namespace
} // namespace dustwick
