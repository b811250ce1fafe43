// SPDX-License-Identifier: MIT
#include "WindowOnMac.h"

#include "App/Views/AppListModel.h"
#include "App/Views/WindowAlerts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QListView>
#include <QMimeData>
#include <QStackedWidget>
#include <QTest>

namespace dustwick::test {

WindowOnMac::WindowOnMac() = default;

WindowOnMac::~WindowOnMac() {
    // Alerts left open belong to the windows; close them first.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<Alert*>(widget))
            delete widget;
    }
}

ContentView& WindowOnMac::open() {
    // Views are kept in opening order, so view() is always the first; every view shares the one
    // state and workspace.
    auto& view = *m_views.emplace_back(std::make_unique<ContentView>(*mac.state, workspace));
    view.resize(900, 600);
    view.show();
    // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros only work in functions
    // returning void.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    activate(view);
    return view;
}

void WindowOnMac::activate(ContentView& view) {
    view.activateWindow();
    QApplication::setActiveWindow(&view);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&view));
}

QListView* WindowOnMac::appList(const ContentView& view) const {
    return view.findChild<QListView*>(QStringLiteral("appList"));
}

std::vector<std::string> WindowOnMac::shownNames() const {
    std::vector<std::string> names;
    // The names are the display data of column 0 of the first view's list model.
    const QAbstractItemModel* model = appList(view())->model();
    for (int row = 0; row < model->rowCount(); ++row)
        names.push_back(model->index(row, 0).data().toString().toStdString());
    return names;
}

// An unlisted bundle gives an invalid index, which the assertion reports; scrolling first puts the
// row's rectangle inside the viewport, so the click lands on it.
void WindowOnMac::clickApp(const std::string& bundleID) {
    QListView* list = appList(view());
    const auto* model = static_cast<const AppListModel*>(list->model());
    const QModelIndex row = model->index(model->rowOf(bundleID), 0);
    ASSERT_TRUE(row.isValid()) << bundleID << " is not listed";
    list->scrollTo(row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
}

QString WindowOnMac::detailPage() const {
    return view()
        .findChild<QStackedWidget*>(QStringLiteral("detailArea"))
        ->currentWidget()
        ->objectName();
}

// Both events go straight to the view's centre with copy and link allowed; as with a real drag,
// the drop is sent only if the enter was accepted.
bool WindowOnMac::drop(const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    const QPoint at = view().rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(&view(), &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent dropped(at, Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view(), &dropped);
    return dropped.isAccepted();
}

Alert* WindowOnMac::alert(const ContentView& view) {
    return view.alerts().showing();
}

} // namespace dustwick::test
