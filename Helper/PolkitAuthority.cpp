// SPDX-License-Identifier: MIT
#include "Helper/PolkitAuthority.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <systemd/sd-bus.h>

namespace dustwick::PolkitAuthority {

namespace {

constexpr const char* service = "org.freedesktop.PolicyKit1";
constexpr const char* object = "/org/freedesktop/PolicyKit1/Authority";
constexpr const char* interface = "org.freedesktop.PolicyKit1.Authority";
// CheckAuthorizationFlags: AllowUserInteraction.
constexpr std::uint32_t allowUserInteraction = 1;
// Each question has a connection of its own, so one name serves them all.
constexpr const char* cancellationID = "dustwick-helper";
// The withdrawal is a courtesy to the person asked; it may not hold the
// daemon up for long.
constexpr std::uint64_t cancellationTimeLimitMicroseconds = 1'000'000;

struct BusCloser {
    void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
struct MessageReleaser {
    void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using Bus = std::unique_ptr<sd_bus, BusCloser>;
using Message = std::unique_ptr<sd_bus_message, MessageReleaser>;

// The method call, its arguments appended; nothing when they cannot be.
Message checkCall(sd_bus* bus, std::string_view action, const AuthorizationSubject& caller) {
    sd_bus_message* raw = nullptr;
    if (sd_bus_message_new_method_call(bus, &raw, service, object, interface,
                                       "CheckAuthorization") < 0)
        return nullptr;
    Message call(raw);
    const std::string actionID(action);
    const int appended =
        sd_bus_message_append(call.get(), "(sa{sv})sa{ss}us", "unix-process", 3, "pid", "u",
                              static_cast<std::uint32_t>(caller.pid), "start-time", "t",
                              caller.startTime, "uid", "i", static_cast<std::int32_t>(caller.uid),
                              actionID.c_str(), 0, allowUserInteraction, cancellationID);
    return appended < 0 ? nullptr : std::move(call);
}

// The answer in a reply of signature (bba{ss}). polkit answers a challenge
// it could not put to anybody when no agent was there to ask, and a refusal
// with the detail "polkit.dismissed" when the dialog was closed.
Authorization answerOf(sd_bus_message* reply) {
    int isAuthorized = 0;
    int isChallenge = 0;
    if (sd_bus_message_enter_container(reply, 'r', "bba{ss}") < 0 ||
        sd_bus_message_read(reply, "bb", &isAuthorized, &isChallenge) < 0 ||
        sd_bus_message_enter_container(reply, 'a', "{ss}") < 0)
        return Authorization::unanswered;
    bool wasDismissed = false;
    for (;;) {
        const char* key = nullptr;
        const char* value = nullptr;
        const int read = sd_bus_message_read(reply, "{ss}", &key, &value);
        if (read < 0)
            return Authorization::unanswered;
        if (read == 0)
            break;
        if (std::strcmp(key, "polkit.dismissed") == 0 && std::strcmp(value, "true") == 0)
            wasDismissed = true;
    }
    if (isAuthorized != 0)
        return Authorization::authorized;
    if (isChallenge != 0)
        return Authorization::noAgent;
    return wasDismissed ? Authorization::dismissed : Authorization::notAuthorized;
}

} // namespace

Authorization check(std::string_view action, const AuthorizationSubject& caller,
                    std::chrono::milliseconds timeLimit) {
    sd_bus* raw = nullptr;
    if (sd_bus_open_system(&raw) < 0)
        return Authorization::unanswered;
    const Bus bus(raw);
    const Message call = checkCall(bus.get(), action, caller);
    if (!call)
        return Authorization::unanswered;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* rawReply = nullptr;
    const auto microseconds = std::chrono::duration_cast<std::chrono::microseconds>(timeLimit);
    const int called = sd_bus_call(
        bus.get(), call.get(), static_cast<std::uint64_t>(microseconds.count()), &error, &rawReply);
    const Message reply(rawReply);
    const bool timedOut = called == -ETIMEDOUT;
    sd_bus_error_free(&error);
    if (timedOut &&
        sd_bus_set_method_call_timeout(bus.get(), cancellationTimeLimitMicroseconds) >= 0) {
        [[maybe_unused]] const int cancelled =
            sd_bus_call_method(bus.get(), service, object, interface, "CancelCheckAuthorization",
                               nullptr, nullptr, "s", cancellationID);
    }
    if (called < 0)
        return Authorization::unanswered;
    return answerOf(reply.get());
}

} // namespace dustwick::PolkitAuthority
