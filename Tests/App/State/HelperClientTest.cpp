// SPDX-License-Identifier: MIT
// HelperClient's registration and status, against a fake service manager.
#include "App/State/HelperClient.h"

#include "FakeServiceManager.h"
#include "StatePrinters.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoroTask>
#include <QVariant>
#include <memory>
#include <vector>

namespace dustwick {
namespace {

using test::FakeServiceManager;

// A client on a fake service manager, with what it announced and how often
// it took the approval step.
struct ClientOnFake {
    ClientOnFake() {
        auto owned = std::make_unique<FakeServiceManager>();
        // Kept before ownership moves into the client, which owns the fake for as long as `client`
        // lives; the test reaches the fake only through this pointer.
        manager = owned.get();
        client = std::make_unique<HelperClient>(std::move(owned), "/nonexistent/helper.socket",
                                                [this] { ++approvalSteps; });
        // With the client as context, the connection ends when the client is destroyed.
        QObject::connect(client.get(), &HelperClient::statusChanged, client.get(),
                         [this](HelperStatus status) { announced.push_back(status); });
    }

    FakeServiceManager* manager = nullptr; // owned by the client
    std::unique_ptr<HelperClient> client;
    int approvalSteps = 0;
    std::vector<HelperStatus> announced;
};

TEST(HelperClientTest, RegistrationIsDecidedByTheStatusItLeaves) {
    struct Case {
        const char* what;
        std::optional<QString> error;
        HelperStatus after;
        std::optional<QString> answer;
        int approvalSteps;
    };
    const QString error = QStringLiteral("Access denied");
    // Each row gives the registration error, the status the fake reports afterwards, the expected
    // answer and the expected approval steps. Enabled wins over an error, requiresApproval takes
    // the approval step and answers nothing, and any other status answers the error, or nothing
    // when there is none.
    const Case cases[] = {
        {"already enabled: nothing opened", std::nullopt, HelperStatus::enabled, std::nullopt, 0},
        {"enabled despite an error", error, HelperStatus::enabled, std::nullopt, 0},
        {"waiting for approval: the approval step, nothing returned", error,
         HelperStatus::requiresApproval, std::nullopt, 1},
        {"failed, not found: the error's text", error, HelperStatus::notFound, error, 0},
        {"failed, not registered: the error's text", error, HelperStatus::notRegistered, error, 0},
        {"not registered without an error: nothing", std::nullopt, HelperStatus::notRegistered,
         std::nullopt, 0},
    };
    for (const Case& c : cases) {
        // A fresh client per case, so registration counts and approval steps do not carry over.
        ClientOnFake fake;
        fake.manager->registrationError = c.error;
        fake.manager->statusAfterRegistration = c.after;
        // waitFor runs an event loop until the coroutine finishes.
        EXPECT_EQ(QCoro::waitFor(fake.client->registerHelper()), c.answer) << c.what;
        EXPECT_EQ(fake.manager->registrations, 1) << c.what;
        EXPECT_EQ(fake.approvalSteps, c.approvalSteps) << c.what;
        // The client's status follows the status that registration left.
        EXPECT_EQ(fake.client->status(), c.after) << c.what;
    }
}

TEST(HelperClientTest, StatusChangesAreAnnouncedOnlyWhenTheValueChanges) {
    ClientOnFake fake;
    EXPECT_EQ(fake.client->status(), HelperStatus::notRegistered);
    // The fake reports notRegistered by default, the same as the client's starting value, so this
    // refresh announces nothing.
    QCoro::waitFor(fake.client->refreshStatus());
    EXPECT_THAT(fake.announced, testing::IsEmpty());

    fake.manager->reportedStatus = HelperStatus::requiresApproval;
    // Two reads of the same value: only the first of them announces it.
    QCoro::waitFor(fake.client->refreshStatus());
    QCoro::waitFor(fake.client->refreshStatus());
    fake.manager->reportedStatus = HelperStatus::enabled;
    QCoro::waitFor(fake.client->refreshStatus());

    EXPECT_THAT(fake.announced,
                testing::ElementsAre(HelperStatus::requiresApproval, HelperStatus::enabled));
    EXPECT_EQ(fake.client->status(), HelperStatus::enabled);
    // The same value read through Qt's property system.
    EXPECT_EQ(fake.client->property("status").value<HelperStatus>(), HelperStatus::enabled);
}

TEST(HelperClientTest, ReadThatEndsAfterALaterOneIsDropped) {
    ClientOnFake fake;
    fake.manager->reportedStatus = HelperStatus::enabled;
    fake.manager->holdsStatusReads = true;
    // QCoro tasks start at once, so this read takes `enabled` and then stops in the fake's wait.
    QCoro::Task<> older = fake.client->refreshStatus();

    fake.manager->reportedStatus = HelperStatus::requiresApproval;
    // Cleared so the newer read answers requiresApproval without waiting.
    fake.manager->holdsStatusReads = false;
    QCoro::waitFor(fake.client->refreshStatus());
    // Lets the older read finish now, after the newer one, with its stale `enabled`.
    fake.manager->releaseStatusReads();
    QCoro::waitFor(older);

    EXPECT_EQ(fake.client->status(), HelperStatus::requiresApproval);
    // The stale value is neither stored nor announced.
    EXPECT_THAT(fake.announced, testing::ElementsAre(HelperStatus::requiresApproval));
}

} // namespace
} // namespace dustwick
