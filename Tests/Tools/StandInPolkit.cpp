// SPDX-License-Identifier: MIT
// A stand-in for polkitd on a test's private bus: owns the name
// org.freedesktop.PolicyKit1 on the bus DBUS_SYSTEM_BUS_ADDRESS names and
// answers CheckAuthorization with one fixed answer, so that the helper
// daemon's test variant can be taken through every answer polkit gives.
//
//   dustwick-stand-in-polkit ANSWER QUESTIONS
//
// ANSWER: "authorized", "not-authorized", "dismissed" (refused, with the
// detail polkit gives when the dialog was closed), "no-agent" (the challenge
// polkit answers when no agent could ask) or "silent" (never answers).
// Each question is appended to the file QUESTIONS as one line:
// "ACTION SUBJECT-KIND pid=P start-time=T uid=U flags=F", read with the
// types polkit reads them with. Prints "ready" once it owns the name.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <systemd/sd-bus.h>
#include <vector>

namespace {

struct StandIn {
    std::string answer;
    std::string questions;
    // The questions kept unanswered ("silent").
    std::vector<sd_bus_message*> unanswered;
};

struct Subject {
    std::string kind;
    std::uint32_t pid = 0;
    std::uint64_t startTime = 0;
    std::int32_t uid = -1;
};

// Reads the (sa{sv}) subject with the types polkit requires of a
// "unix-process": pid u, start-time t, uid i. A negative value on a type
// that differs.
int readSubject(sd_bus_message* message, Subject& subject) {
    const char* kind = nullptr;
    int result = sd_bus_message_enter_container(message, 'r', "sa{sv}");
    if (result >= 0)
        result = sd_bus_message_read(message, "s", &kind);
    if (result >= 0)
        result = sd_bus_message_enter_container(message, 'a', "{sv}");
    if (result < 0)
        return result;
    subject.kind = kind;
    while ((result = sd_bus_message_enter_container(message, 'e', "sv")) > 0) {
        const char* key = nullptr;
        if ((result = sd_bus_message_read(message, "s", &key)) < 0)
            return result;
        const std::string_view name = key;
        if (name == "pid")
            result = sd_bus_message_read(message, "v", "u", &subject.pid);
        else if (name == "start-time")
            result = sd_bus_message_read(message, "v", "t", &subject.startTime);
        else if (name == "uid")
            result = sd_bus_message_read(message, "v", "i", &subject.uid);
        else
            result = sd_bus_message_skip(message, "v");
        if (result < 0 || (result = sd_bus_message_exit_container(message)) < 0)
            return result;
    }
    if (result < 0 || (result = sd_bus_message_exit_container(message)) < 0)
        return result;
    return sd_bus_message_exit_container(message);
}

int checkAuthorization(sd_bus_message* message, StandIn& options) {
    Subject subject;
    const char* action = nullptr;
    std::uint32_t flags = 0;
    int result = readSubject(message, subject);
    if (result >= 0)
        result = sd_bus_message_read(message, "s", &action);
    if (result >= 0)
        result = sd_bus_message_skip(message, "a{ss}");
    if (result >= 0)
        result = sd_bus_message_read(message, "u", &flags);
    if (result < 0)
        return sd_bus_reply_method_errorf(message, "org.freedesktop.PolicyKit1.Error.Failed",
                                          "malformed question: %s", std::strerror(-result));
    std::ofstream(options.questions, std::ios::app)
        << action << ' ' << subject.kind << " pid=" << subject.pid
        << " start-time=" << subject.startTime << " uid=" << subject.uid << " flags=" << flags
        << '\n';

    if (options.answer == "silent") {
        // Kept, never answered: the caller's deadline has to end the wait.
        options.unanswered.push_back(sd_bus_message_ref(message));
        return 1;
    }
    const bool authorized = options.answer == "authorized";
    const bool challenge = options.answer == "no-agent";
    if (options.answer == "dismissed")
        return sd_bus_reply_method_return(message, "(bba{ss})", 0, 0, 1, "polkit.dismissed",
                                          "true");
    return sd_bus_reply_method_return(message, "(bba{ss})", authorized, challenge, 0);
}

int handle(sd_bus_message* message, void* userdata, sd_bus_error*) {
    auto& options = *static_cast<StandIn*>(userdata);
    if (sd_bus_message_is_method_call(message, "org.freedesktop.PolicyKit1.Authority",
                                      "CheckAuthorization"))
        return checkAuthorization(message, options);
    if (sd_bus_message_is_method_call(message, "org.freedesktop.PolicyKit1.Authority",
                                      "CancelCheckAuthorization"))
        return sd_bus_reply_method_return(message, "");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ANSWER QUESTIONS\n", argv[0]);
        return 2;
    }
    StandIn options{argv[1], argv[2], {}};
    sd_bus* bus = nullptr;
    int result = sd_bus_open_system(&bus);
    if (result >= 0)
        result = sd_bus_add_object(bus, nullptr, "/org/freedesktop/PolicyKit1/Authority", handle,
                                   &options);
    if (result >= 0)
        result = sd_bus_request_name(bus, "org.freedesktop.PolicyKit1", 0);
    if (result < 0) {
        std::fprintf(stderr, "%s: %s\n", argv[0], std::strerror(-result));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        result = sd_bus_process(bus, nullptr);
        if (result < 0)
            return 1;
        if (result == 0 && sd_bus_wait(bus, UINT64_MAX) < 0)
            return 1;
    }
}
