// SPDX-License-Identifier: MIT
// Every writable property of the state through the property system: a value
// it already holds changes nothing and signals nothing, a new one signals
// once; the properties whose values are not compared signal on every write.
#include "StateOnMac.h"

#include <gtest/gtest.h>

#include <QMetaProperty>
#include <QSignalSpy>
#include <QVariant>
#include <set>
#include <string>

namespace dustwick {
namespace {

// One row of the property table: the property's name, a value to write, and whether the state
// compares values for it. A comparable property must stay silent when written with the value it
// already holds; an uncompared one signals on every write.
struct PropertyCase {
    const char* name;
    QVariant value; // differs from the initial one
    bool comparable;
};

// The table is built fresh on each call. Each std::in_place value is an engaged optional holding
// an empty vector, so it differs from an empty optional.
std::vector<PropertyCase> cases() {
    InstalledApp app;
    app.bundleID = "com.ferngrid.Ferngrid";
    app.name = "Ferngrid";
    app.bundleURL = "/Applications/Ferngrid.app";
    const std::optional<std::string> selection = std::string("com.ferngrid.Ferngrid");
    const std::optional<QString> text = QStringLiteral("Ferngrid: it could not be moved.");
    return {
        {"apps", QVariant::fromValue(std::vector<InstalledApp>{app}), true},
        {"query", QVariant::fromValue(QStringLiteral("fern")), true},
        {"selectedBundleID", QVariant::fromValue(selection), true},
        {"scan", QVariant::fromValue(std::optional<ScanResult>(ScanResult{})), false},
        {"devCaches",
         QVariant::fromValue(std::optional<std::vector<SelectableCache>>(std::in_place)), false},
        {"orphans", QVariant::fromValue(std::optional<std::vector<SelectableItem>>(std::in_place)),
         false},
        {"staleBackgroundItems",
         QVariant::fromValue(std::optional<std::vector<StaleBackgroundItem>>(std::in_place)), true},
        {"backgroundItemsTotal", QVariant::fromValue(qint64{12}), true},
        {"backgroundItemsUnreadable", QVariant(true), true},
        {"isScanning", QVariant(true), true},
        {"isRemoving", QVariant(true), true},
        {"removalError", QVariant::fromValue(text), true},
        {"needsAppManagement", QVariant(true), true},
        {"needsHelper", QVariant(true), true},
        {"lastRemovalNote", QVariant::fromValue(text), true},
        {"runningBundleIDs",
         QVariant::fromValue(std::unordered_set<std::string>{"com.ferngrid.Ferngrid"}), true},
        {"sidebarSortBySize", QVariant(true), true},
        {"sidebarSortAscending", QVariant(false), true},
    };
}

// Each row is written twice with the same value. The first write must signal exactly once. The
// second adds no signal when the property is comparable, giving a count of 1, and one more when it
// is not, giving 2.
TEST(AppStatePropertiesTest, WritingTheHeldValueSignalsOnlyForTheUncomparedProperties) {
    test::StateOnMac fixture;
    AppState& state = *fixture.state;
    const QMetaObject& meta = *state.metaObject();
    std::set<std::string> tested;
    for (const PropertyCase& c : cases()) {
        tested.insert(c.name);
        // indexOfProperty gives -1 for an unknown name, and property(-1) is an invalid
        // QMetaProperty, so a misspelled row fails the isValid assertion instead of passing
        // unnoticed.
        const QMetaProperty property = meta.property(meta.indexOfProperty(c.name));
        ASSERT_TRUE(property.isValid()) << c.name;
        ASSERT_TRUE(property.hasNotifySignal()) << c.name;
        // The spy is created per row, so each count covers only that row's two writes.
        QSignalSpy changes(&state, property.notifySignal());

        ASSERT_TRUE(property.write(&state, c.value)) << c.name;
        EXPECT_EQ(changes.count(), 1) << c.name << ": a new value";
        ASSERT_TRUE(property.write(&state, c.value)) << c.name;
        EXPECT_EQ(changes.count(), c.comparable ? 1 : 2) << c.name << ": the value it holds";
    }
    // A property added later cannot escape the table.
    for (int index = meta.propertyOffset(); index < meta.propertyCount(); ++index) {
        // Starting at propertyOffset skips the properties inherited from QObject, such as
        // objectName, which the table does not list.
        const QMetaProperty property = meta.property(index);
        // Only writable properties must appear in the table; read-only ones cannot be written
        // through the property system and are left out.
        if (property.isWritable()) {
            EXPECT_TRUE(tested.contains(property.name())) << property.name() << " is not tested";
        }
    }
}

} // namespace
} // namespace dustwick
