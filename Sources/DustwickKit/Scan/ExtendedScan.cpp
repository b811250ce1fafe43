// SPDX-License-Identifier: MIT
#include "Scan/ExtendedScan.h"

#include "Platform/FilePath.h"
#include "Platform/Unicode.h"
#include "Platform/Utf8.h"
#include "Scan/BundleEvidence.h"
#include "Scan/EntryForms.h"
#include "Scan/ExtendedMatcher.h"
#include "Scan/FileSize.h"
#include "Scan/LaunchAgents.h"
#include "Scan/LeftoverCatalog.h"
#include "Scan/ListingCache.h"
#include "Scan/ListingIndex.h"
#include "Scan/Matcher.h"
#include "Scan/RivalGuard.h"
#include "Scan/TextSet.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace dustwick::ExtendedScan {
namespace {

namespace fs = std::filesystem;
using ExtendedMatcher::length;
using ExtendedMatcher::lettersAndDigits;

// One launch job of the job roots, as the listing cache read it.
struct Job {
    // The job's property list; its path keys `m_jobIndex` and is what gets added as an item.
    fs::path url;
    // Points into the scanner's roots; gives an added job its kind and the place the guard judges
    // it in.
    const SearchRoot* root = nullptr;
    // Learnt, lower-cased, as one of the job's identifiers when it is identifier-like.
    std::optional<std::string> label;
    // Without a program a job runs neither the target's code nor another application's, and
    // `jobsInFoundItems` and `jobPrograms` skip it.
    std::optional<fs::path> program; // standardised; links kept
};

// What a rule claims for one entry: the grade it gives and the lengths the
// rival guard weighs it with (a rival key at least that long outweighs it).
struct Candidate {
    // Among equal grades, the first candidate gathered lends its rule to the added item.
    ExtendedRule rule;
    Confidence grade;
    // The identifier's length in grapheme clusters for identifier rules; 0 for name rules, which
    // are weighed by `nameLength` instead.
    std::size_t claimLength = 0;
    // The matched name's length; 0 for rules that rest on an identifier alone.
    std::size_t nameLength = 0;
};

// An identifier learnt from a launch job of the application, or the
// namespace of one, with the most it may grade an entry it keys.
struct Learnt {
    ExtendedRule rule;
    // The highest grade this identifier may give: `high` for labels learnt from the target's
    // bundle, `medium` for jobs inside found items and for derived namespaces.
    Confidence cap;
};

// Where an entry lies: at the top of a root, or one level inside a folder
// there.
struct Place {
    const SearchRoot& root;
    // Null at the top of a root; otherwise the folder one level up, whose name the guard also
    // sees.
    const ListingCache::Entry* folder = nullptr;
    // Lifts the name rules for children of this folder from `low` to `medium`.
    bool isVendorLike = false;
};

Confidence lower(Confidence a, Confidence b) {
    // Relies on `Confidence` ordering from `low` upward, as every grade comparison in this file
    // does.
    return std::min(a, b);
}

// The identifier test with `certain` lowered to what the rule may give.
std::optional<Confidence> cappedTest(std::string_view lowered, std::string_view identifier,
                                     Confidence cap) {
    // Example: a `certain` test under a `medium` cap gives `medium`; a refused test stays refused.
    const auto grade = ExtendedMatcher::identifierTest(lowered, identifier);
    if (!grade)
        return std::nullopt;
    return lower(*grade, cap);
}

// `text` up to (not including) its `count`-th full stop; all of it when it
// has fewer.
std::string_view firstPieces(std::string_view text, std::size_t count) {
    // Trace "com.acme.editor.helper" with count 2: full stops at 3 and 8, so the answer is
    // "com.acme". With count 0 the loop never runs and `substr(0, npos)` gives the whole text.
    std::size_t end = std::string_view::npos;
    for (std::size_t from = 0; count > 0; --count, from = end + 1) {
        end = text.find('.', from);
        if (end == std::string_view::npos)
            return text;
    }
    return text.substr(0, end);
}

// Whether a lower-cased text is made of at least two non-empty pieces of
// letters, marks, digits, "-" and "_".
bool isNamespaceShaped(std::string_view lowered) {
    // "com.acme-tools" passes; "com" has one piece, and "com..acme" or "com.acme editor" fail on
    // the empty piece or the space.
    const auto pieces = Unicode::fullStopPieces(lowered, true);
    return pieces.size() >= 2 &&
           std::all_of(pieces.begin(), pieces.end(), [](std::string_view piece) {
               if (piece.empty())
                   return false;
               for (std::size_t offset = 0; offset < piece.size();) {
                   const Utf8::CodePoint decoded = Utf8::decode(piece, offset);
                   if (decoded.value != U'-' && decoded.value != U'_' &&
                       !Unicode::isAlphanumeric(decoded.value))
                       return false;
                   offset = decoded.end;
               }
               return true;
           });
}

bool isInside(const fs::path& path, const fs::path& folder) {
    const std::string& p = path.native();
    const std::string& f = folder.native();
    // Strict descendants only: the folder itself is not inside, and the `/` check keeps "/x/ab"
    // from counting as inside "/x/a". Paths are compared as spelt, without normalising.
    return p.size() > f.size() + 1 && p.starts_with(f) && p[f.size()] == '/';
}

// The extended pass over one application: the evidence gathered first, then
// the passes that add items, in order.
class Pass {
public:
    // Stores references only; the target, installation, scanner, specified items and options must
    // outlive the pass.
    Pass(const InstalledApp& target, const Installation& installation,
         const LeftoverScanner& scanner, const std::vector<LeftoverItem>& specified,
         const ScanOptions& options)
        : m_target(target), m_installation(installation), m_scanner(scanner), m_options(options),
          m_own(Unicode::lowercasedNFC(target.bundleID)), m_ownLength(length(m_own)) {
        // The cache from the options when one is given, else the one the pass owns; `m_listings`
        // is never null afterwards.
        m_listings = options.listings ? options.listings : &m_ownListings;
        // Specified items keyed by native path with their grade; `add` never adds them or anything
        // inside them.
        for (const LeftoverItem& item : specified)
            m_specified.emplace(item.url.native(), item.confidence);
        // Specified items at `medium` or above seed `m_strong`, the items whose programs
        // `jobsInFoundItems` attributes.
        for (const LeftoverItem& item : specified) {
            if (item.confidence >= Confidence::medium)
                m_strong.push_back(item.url);
        }
    }

    tl::expected<std::vector<LeftoverItem>, Stopped> run() {
        // The order matters: `prepare` builds the guard and evidence, labels learnt from bundle
        // jobs feed `deriveLabelNamespaces`, and teams are proven before the first sweep so
        // `teamKnownCandidate` can use them.
        prepare();
        jobsInBundle();
        deriveLabelNamespaces();
        proveTeams();
        if (!sweep())
            return tl::unexpected(Stopped{});
        // Repeats while jobs with programs inside strong items teach a new label or raise a
        // label's cap, re-sweeping with the grown keys each time. It ends because jobs and grades
        // are finite and `learn` answers true only on a change.
        while (jobsInFoundItems()) {
            if (!sweep())
                return tl::unexpected(Stopped{});
        }
        // Runs once every job's grade is settled.
        jobPrograms();
        if (m_options.stop.stop_requested())
            return tl::unexpected(Stopped{});
        std::vector<LeftoverItem> items;
        items.reserve(m_added.size());
        for (auto& [path, item] : m_added) {
            // Own folders stay in `m_added` through the sweeps, so their children are still kept
            // out; they are dropped only from the answer.
            if (!LeftoverCatalog::isOwnFolder(item.url))
                items.push_back(std::move(item));
        }
        return items;
    }

private:
    // --- Preparation -----------------------------------------------------

    void prepare() {
        // The guard comes first, since every rival check below needs it; the target's own and
        // nested identifiers are excluded from its rivals.
        m_evidence = BundleEvidence::gather(m_target, m_installation);
        TextSet excluded{m_own};
        excluded.insert(m_evidence.nestedIdentifiers.begin(), m_evidence.nestedIdentifiers.end());
        m_guard.emplace(m_installation, std::move(excluded));
        m_nestedSet.insert(m_evidence.nestedIdentifiers.begin(),
                           m_evidence.nestedIdentifiers.end());

        const AppIdentity identity = m_target.identity();
        // Views into `m_own`, which lives as long as the pass.
        m_pieces = Unicode::fullStopPieces(m_own, false);
        if (!m_pieces.empty())
            m_lastPieceForm = lettersAndDigits(m_pieces.back());
        if (const auto vendor = Matcher::vendorToken(m_target.bundleID))
            m_vendorForm = lettersAndDigits(*vendor);
        m_nameCandidates = ExtendedMatcher::nameCandidates(identity);
        // The name candidates plus the vendor form, when that is longer than three characters, not
        // a rival vendor's form and not already present.
        m_componentNames = m_nameCandidates;
        if (length(m_vendorForm) > 3 &&
            !m_installation.isRivalVendorForm(m_vendorForm, m_guard->excluded()) &&
            std::find(m_componentNames.begin(), m_componentNames.end(), m_vendorForm) ==
                m_componentNames.end())
            m_componentNames.push_back(m_vendorForm);
        // Longest first, ties in text order, so the first name rule found for an entry uses its
        // longest matching name and the order never depends on input order.
        std::stable_sort(m_componentNames.begin(), m_componentNames.end(),
                         [](const std::string& a, const std::string& b) {
                             const auto la = length(a);
                             const auto lb = length(b);
                             return la != lb ? la > lb : a < b;
                         });
        // Full name forms only, without the vendor-stripped remainders that `nameCandidates` adds;
        // used by the name-namespace rule and as index keys.
        for (const std::string& name : identity.allNames()) {
            std::string form = ExtendedMatcher::nameForm(name);
            if (length(form) > 3 && !Matcher::isGenericName(form))
                m_fullNames.insert(std::move(form));
        }
        m_vendorForms.clear();
        if (!m_vendorForm.empty())
            m_vendorForms.insert(m_vendorForm);
        // The first two pieces joined: "com.acme.editor" gives "comacme".
        if (m_pieces.size() >= 2)
            m_vendorForms.insert(
                lettersAndDigits(std::string(m_pieces[0]) + std::string(m_pieces[1])));

        // Four pieces or more: "com.acme.editor.agent" gives "com.acme.editor". Skipped when the
        // last piece is a channel token, and kept only when the guard finds it free of rivals.
        if (m_pieces.size() >= 4 && !Matcher::isChannelToken(m_pieces.back())) {
            const std::string productNamespace(firstPieces(m_own, m_pieces.size() - 1));
            if (m_guard->isFreeOfRivals(productNamespace))
                m_productNamespace = productNamespace;
        }
        // The first two pieces, e.g. "com.acme", under the same guard check.
        if (m_pieces.size() >= 3) {
            const std::string vendorNamespace(firstPieces(m_own, 2));
            if (m_guard->isFreeOfRivals(vendorNamespace))
                m_vendorNamespace = vendorNamespace;
        }

        // `bundleHolding` picks the innermost holder, so a bundle nested inside the target's wins
        // over the target's.
        m_listedBundles.push_back(m_target.bundleURL);
        for (const InstalledApp& app : m_installation.apps()) {
            if (app.bundleURL != m_target.bundleURL)
                m_listedBundles.push_back(app.bundleURL);
        }
        readJobs();
    }

    void readJobs() {
        for (const SearchRoot& root : m_scanner.roots()) {
            // Only launch agent and daemon roots hold jobs; property lists elsewhere are ignored.
            if (root.kind != LeftoverKind::launchAgents && root.kind != LeftoverKind::launchDaemons)
                continue;
            for (const ListingCache::Entry& entry : entries(root.url)) {
                if (FilePath::pathExtension(entry.url) != "plist")
                    continue;
                const ListingCache::Job& facts = m_listings->job(entry.url);
                Job job{entry.url, &root, facts.label, facts.program};
                // Maps the property list's path to the job's position in `m_jobs`, for the lookup
                // in `consider`.
                m_jobIndex.emplace(entry.url.native(), m_jobs.size());
                m_jobs.push_back(std::move(job));
            }
        }
    }

    const std::vector<ListingCache::Entry>& entries(const fs::path& folder) {
        // A folder with no listing reads as empty rather than stopping the pass.
        static const std::vector<ListingCache::Entry> none;
        const auto& listing = m_listings->listing(folder);
        return listing ? *listing : none;
    }

    bool admits(const EntryForms& entry, const Place& place, std::size_t claimLength,
                std::size_t nameLength) const {
        // The folder's name reaches the guard only for entries one level inside a folder.
        return m_guard->admits(entry, place.root.kind, place.folder ? &place.folder->name : nullptr,
                               claimLength, nameLength);
    }

    // --- Classification ----------------------------------------------------

    void identifierCandidates(const EntryForms& entry, std::string_view identifier,
                              ExtendedRule rule, Confidence cap,
                              std::vector<Candidate>& candidates) const {
        // Cheap check first: the identifier must begin the entry's name or its rest (without team
        // and group pieces) before either test runs.
        if (!entry.lowered.starts_with(identifier) && !entry.restLowered.starts_with(identifier))
            return;
        const std::size_t claim = length(identifier);
        // The whole lowered name against the identifier, under the rule's cap.
        if (const auto grade = cappedTest(entry.lowered, identifier, cap))
            candidates.push_back({rule, *grade, claim, 0});
        // A team-prefixed entry is also tested without its team, a claim capped at `medium` under
        // `teamPrefix`.
        if (entry.team) {
            if (const auto grade =
                    cappedTest(entry.restLowered, identifier, lower(cap, Confidence::medium)))
                candidates.push_back({ExtendedRule::teamPrefix, *grade, claim, 0});
        }
    }

    void idComponentCandidates(const EntryForms& entry, std::vector<Candidate>& candidates) const {
        const std::size_t k = m_pieces.size();
        // Needs an identifier-like entry with at least as many pieces as the target's identifier,
        // which itself must have two or more.
        if (!entry.stem || k < 2 || entry.stemPieces.size() < k)
            return;
        // Every piece but the last must equal the target's, byte for byte.
        for (std::size_t piece = 0; piece + 1 < k; ++piece) {
            if (entry.stemPieces[piece] != m_pieces[piece])
                return;
        }
        const std::string head = lettersAndDigits(entry.stemPieces[k - 1]);
        // An entry whose last piece has the target's own last-piece form is not a component of it.
        if (head == m_lastPieceForm)
            return;
        // Trace for target "com.acme.editor" and entry "com.acme.editormacos": `k` is 3, head
        // "editormacos", derived the whole stem, namespace length 9 ("com.acme" and its full
        // stop); "editor" leaves "macos", a component tail, so claim 15 and name 6.
        const std::string_view derived = firstPieces(*entry.stem, k);
        // The evidence is the application's namespace and a name of its; the
        // component words after the name add none. Weighed by the whole
        // derived identifier, "com.acme.EditorHelperAgent" would outrank the
        // installed "com.acme.editorhelper" that it plainly belongs to.
        const std::size_t namespaceLength = length(firstPieces(*entry.stem, k - 1)) + 1;
        for (const std::string& name : m_componentNames) {
            if (!head.starts_with(name))
                continue;
            // A head equal to a name, e.g. "com.acme.acmeeditor" for a target whose last piece is
            // "editor", rates only `low`.
            const bool alone = head.size() == name.size();
            if (!alone &&
                !ExtendedMatcher::isComponentTail(std::string_view(head).substr(name.size())))
                continue;
            const auto test = ExtendedMatcher::identifierTest(entry.restLowered, derived);
            // `medium` only when component words follow the name and the test of the rest against
            // the derived identifier gives more than `low`.
            const Confidence grade =
                (!test || *test == Confidence::low || alone) ? Confidence::low : Confidence::medium;
            candidates.push_back(
                {ExtendedRule::idComponent, grade, namespaceLength + length(name), length(name)});
        }
    }

    bool isNameCandidate(std::string_view form) const {
        // Unlike `m_componentNames`, this leaves out the added vendor form, so the vendor's name
        // on its own feeds only the component rule.
        return std::find(m_nameCandidates.begin(), m_nameCandidates.end(), form) !=
               m_nameCandidates.end();
    }

    void nameCandidatesOf(const EntryForms& entry, const Place& place,
                          std::vector<Candidate>& candidates) const {
        const std::string& form = entry.restNameForm;
        // Only for entries that are not identifier-like; those are left to the identifier rules.
        if (entry.stem || form.empty())
            return;
        for (const std::string& name : m_componentNames) {
            if (!form.starts_with(name))
                continue;
            const std::string_view tail = std::string_view(form).substr(name.size());
            const std::size_t nameLength = length(name);
            // A name followed by component words comes first; otherwise only true name candidates
            // go on: name plus other text, the exact name in a folder, the exact name at a root's
            // top. At the top, "acmeeditormac" gives `nameComponent` at `medium`, "acmeeditor"
            // `nameVariant` at `low`.
            if (!tail.empty() && ExtendedMatcher::isComponentTail(tail)) {
                // At the top of a root, or inside a vendor-like folder.
                const bool strong = !place.folder || place.isVendorLike;
                candidates.push_back({ExtendedRule::nameComponent,
                                      strong ? Confidence::medium : Confidence::low, 0,
                                      nameLength});
            } else if (!isNameCandidate(name)) {
                continue;
            } else if (!tail.empty()) {
                candidates.push_back({ExtendedRule::namePrefix, Confidence::low, 0, nameLength});
            } else if (place.folder) {
                candidates.push_back({ExtendedRule::folderChildName,
                                      place.isVendorLike ? Confidence::medium : Confidence::low, 0,
                                      nameLength});
            } else {
                candidates.push_back({ExtendedRule::nameVariant, Confidence::low, 0, nameLength});
            }
        }
    }

    void teamKnownCandidate(const EntryForms& entry, std::vector<Candidate>& candidates) const {
        // Only teams that `proveTeams` proved count.
        if (!entry.team || !m_provenTeams.contains(*entry.team))
            return;
        // Identifier-like entries of a proven team rate only `low` here.
        if (entry.stem) {
            candidates.push_back({ExtendedRule::teamKnown, Confidence::low, 0, 0});
            return;
        }
        const std::string& form = entry.restNameForm;
        if (form.empty())
            return;
        // `medium` when the rest's form is a name candidate alone or followed by component words;
        // any other form under the team rates `low`.
        const bool named = std::any_of(
            m_nameCandidates.begin(), m_nameCandidates.end(), [&](const std::string& name) {
                return form.starts_with(name) && (form.size() == name.size() ||
                                                  ExtendedMatcher::isComponentTail(
                                                      std::string_view(form).substr(name.size())));
            });
        candidates.push_back(
            {ExtendedRule::teamKnown, named ? Confidence::medium : Confidence::low, 0, 0});
    }

    std::optional<Candidate> classify(const EntryForms& entry, const Place& place) const {
        std::vector<Candidate> candidates;
        // Every rule's claim is gathered before the grade is chosen, and the order of the rules
        // below decides which rule a tied winner carries.
        for (const std::string& nested : m_evidence.nestedIdentifiers)
            identifierCandidates(entry, nested, ExtendedRule::nestedBundle, Confidence::high,
                                 candidates);
        for (const auto& [label, learnt] : m_labels)
            identifierCandidates(entry, label, learnt.rule, learnt.cap, candidates);
        // Inside group containers the target's identifier behind a team is not claimed this way.
        if (entry.team && place.root.kind != LeftoverKind::groupContainers) {
            if (const auto grade = cappedTest(entry.restLowered, m_own, Confidence::medium))
                candidates.push_back({ExtendedRule::teamPrefix, *grade, m_ownLength, 0});
        }
        if (m_productNamespace && entry.stem &&
            Matcher::isKeyedBy(*entry.stem, *m_productNamespace)) {
            const std::size_t count = Unicode::fullStopPieces(*m_productNamespace, true).size();
            // A channel token right after the product namespace rates `low`: under
            // "com.acme.editor", "com.acme.editor" followed by a channel-token piece gets `low`.
            const bool channel =
                entry.stemPieces.size() > count && Matcher::isChannelToken(entry.stemPieces[count]);
            candidates.push_back({ExtendedRule::productNamespace,
                                  channel ? Confidence::low : Confidence::medium,
                                  length(*m_productNamespace), 0});
        }
        idComponentCandidates(entry, candidates);
        nameCandidatesOf(entry, place, candidates);
        teamKnownCandidate(entry, candidates);
        if (place.folder) {
            // Inside a folder, the rest is tested against the target's own identifier, capped at
            // `high`.
            if (const auto grade = cappedTest(entry.restLowered, m_own, Confidence::high))
                candidates.push_back({ExtendedRule::folderChildId, *grade, m_ownLength, 0});
        }
        // A `low` claim for any namespace-shaped entry keyed by the vendor namespace.
        if (m_vendorNamespace && Matcher::isKeyedBy(entry.restLowered, *m_vendorNamespace) &&
            isNamespaceShaped(entry.restLowered))
            candidates.push_back(
                {ExtendedRule::vendorNamespace, Confidence::low, length(*m_vendorNamespace), 0});
        // For targets of three pieces or more: the entry's second piece is one of the target's
        // full name forms but not the vendor form, e.g. "org.acmeeditor.cache" when "acmeeditor"
        // is a full name.
        if (m_pieces.size() >= 3 && entry.stem && entry.stemPieces.size() >= 2) {
            const std::string second = lettersAndDigits(entry.stemPieces[1]);
            if (second != m_vendorForm && m_fullNames.contains(second))
                candidates.push_back({ExtendedRule::nameNamespace, Confidence::low,
                                      length(firstPieces(*entry.stem, 2)), 0});
        }
        if (candidates.empty())
            return std::nullopt;

        // Several applications of one team share its group containers.
        if (place.root.kind == LeftoverKind::groupContainers) {
            for (Candidate& candidate : candidates)
                candidate.grade = Confidence::low;
        }
        // Trace: candidates `low`, `medium` with claim 15, `medium` with claim 9: best is
        // `medium`, and the winner keeps the first `medium` rule with claim 9.
        Confidence best = Confidence::low;
        for (const Candidate& candidate : candidates)
            best = std::max(best, candidate.grade);
        std::optional<Candidate> winner;
        for (const Candidate& candidate : candidates) {
            if (candidate.grade != best)
                continue;
            if (!winner) {
                winner = candidate;
                continue;
            }
            // The guard judges the weakest of the equally strong claims.
            winner->claimLength = std::min(winner->claimLength, candidate.claimLength);
            winner->nameLength = std::min(winner->nameLength, candidate.nameLength);
        }
        // When the guard refuses, the entry is dropped outright; lower-graded candidates are not
        // tried.
        if (!admits(entry, place, winner->claimLength, winner->nameLength))
            return std::nullopt;
        return winner;
    }

    // --- Bookkeeping -------------------------------------------------------

    bool isSpecified(const fs::path& path) const { return m_specified.contains(path.native()); }

    bool liesInsideReturned(const fs::path& path) const {
        // A linear scan over both maps on each call.
        for (const auto& [returned, confidence] : m_specified) {
            if (isInside(path, fs::path(returned)))
                return true;
        }
        for (const auto& [returned, item] : m_added) {
            if (isInside(path, fs::path(returned)))
                return true;
        }
        return false;
    }

    // The grade an entry was added with, if it was.
    std::optional<Confidence> addedGrade(const fs::path& path) const {
        // Exact path only; an entry inside an added folder gives nothing here.
        const auto found = m_added.find(path.native());
        if (found == m_added.end())
            return std::nullopt;
        return found->second.confidence;
    }

    // The grade the path was returned with, specified or added.
    std::optional<Confidence> returnedGrade(const fs::path& path) const {
        // A specified grade wins over an added one.
        const auto found = m_specified.find(path.native());
        if (found != m_specified.end())
            return found->second;
        return addedGrade(path);
    }

    void add(const fs::path& path, LeftoverKind kind, Confidence grade, ExtendedRule rule) {
        // Nothing is added at or inside a returned item.
        if (isSpecified(path) || liesInsideReturned(path))
            return;
        const auto found = m_added.find(path.native());
        if (found != m_added.end()) {
            // Re-adding keeps the higher grade and switches the rule with it; an equal or lower
            // grade changes nothing.
            if (found->second.confidence >= grade)
                return;
            found->second.confidence = grade;
            found->second.rule = rule;
        } else {
            // The children added earlier stand for the folder.
            for (const auto& [added, item] : m_added) {
                // Example: once "…/Acme/cache" is added, adding "…/Acme" is refused and the child
                // stays.
                if (isInside(fs::path(added), path))
                    return;
            }
            m_added.emplace(path.native(),
                            LeftoverItem{path, kind, grade, std::nullopt, std::nullopt, rule});
        }
        // Strong paths mark the programs that `jobsInFoundItems` attributes.
        if (grade >= Confidence::medium)
            m_strong.push_back(path);
    }

    // --- Jobs --------------------------------------------------------------

    // The innermost listed bundle that holds the program, if any.
    std::optional<fs::path> bundleHolding(const fs::path& program) const {
        // The longest listed bundle path holding the program, so a helper application nested in
        // the target's bundle counts as that helper's, not the target's.
        std::optional<fs::path> holder;
        for (const fs::path& bundle : m_listedBundles) {
            if (isInside(program, bundle) &&
                (!holder || bundle.native().size() > holder->native().size()))
                holder = bundle;
        }
        return holder;
    }

    bool runsOtherApplicationsCode(const Job& job) const {
        if (!job.program)
            return false;
        const auto holder = bundleHolding(*job.program);
        // A program in no listed bundle runs neither the target's nor another application's code.
        return holder && *holder != m_target.bundleURL;
    }

    bool runsTargetsCode(const Job& job) const {
        if (!job.program)
            return false;
        const auto holder = bundleHolding(*job.program);
        return holder && *holder == m_target.bundleURL;
    }

    // The identifiers a job goes by: its label and its file name without
    // ".plist", lower-cased, when identifier-like and not the target's own.
    std::vector<std::string> identifiersOf(const Job& job) const {
        // Example: "com.acme.editor.agent.plist" labelled "com.acme.editor.agent" gives one
        // identifier.
        std::vector<std::string> identifiers;
        const auto keep = [&](std::string_view text) {
            const std::string lowered = Unicode::lowercasedNFC(text);
            // The target's own identifier is never kept, nor text that `Matcher::bundleIDStem`
            // finds not identifier-like.
            if (lowered == m_own || !Matcher::bundleIDStem(lowered))
                return;
            if (std::find(identifiers.begin(), identifiers.end(), lowered) == identifiers.end())
                identifiers.push_back(lowered);
        };
        if (job.label)
            keep(*job.label);
        keep(FilePath::lastPathComponent(FilePath::deletingPathExtension(job.url)));
        return identifiers;
    }

    // Whether a job's identifier ties it to this application rather than to
    // its vendor at large.
    bool isTied(const std::vector<std::string>& identifiers) const {
        // One identifier passing any one test below ties the job.
        for (const std::string& identifier : identifiers) {
            const auto pieces = Unicode::fullStopPieces(identifier, true);
            // Its first two pieces are free of rivals.
            if (pieces.size() >= 2 && m_guard->isFreeOfRivals(firstPieces(identifier, 2)))
                return true;
            if (pieces.size() >= 3) {
                // Its third piece begins with a component name: "com.acme.editorsync" with the
                // name "editor".
                const std::string third = lettersAndDigits(pieces[2]);
                if (std::any_of(m_componentNames.begin(), m_componentNames.end(),
                                [&](const std::string& name) { return third.starts_with(name); }))
                    return true;
            }
            // It is keyed by an identifier nested in the target's bundle.
            if (std::any_of(m_evidence.nestedIdentifiers.begin(),
                            m_evidence.nestedIdentifiers.end(), [&](const std::string& nested) {
                                return Matcher::isKeyedBy(identifier, nested);
                            }))
                return true;
        }
        return false;
    }

    // Learns the identifiers as labels of the grade; answers whether that
    // taught anything: a new label, or a higher grade for a known one.
    bool learn(const std::vector<std::string>& identifiers, Confidence grade) {
        bool learnt = false;
        for (const std::string& identifier : identifiers) {
            // A new identifier enters as a job label at this grade.
            auto [found, inserted] =
                m_labels.try_emplace(identifier, Learnt{ExtendedRule::jobLabel, grade});
            Learnt& known = found->second;
            if (inserted) {
                learnt = true;
            } else if (known.rule != ExtendedRule::jobLabel || known.cap < grade) {
                known = Learnt{ExtendedRule::jobLabel, std::max(known.cap, grade)};
                learnt = true;
            }
        }
        return learnt;
    }

    // A job found running the application's code, or code in one of its
    // leftovers: guarded, added, and learnt from when tied to it.
    bool attributeJob(const Job& job, Confidence tiedGrade, ExtendedRule rule) {
        // A listing entry made from the job's property list, so the guard can weigh it at the
        // target's identifier length.
        const ListingCache::Entry entry{job.url, false, PreparedName(FilePath::childName(job.url))};
        const EntryForms forms(entry);
        if (!admits(forms, Place{*job.root}, m_ownLength, 0))
            return false;
        const auto identifiers = identifiersOf(job);
        const bool tied = isTied(identifiers);
        // Untied jobs are still added, at `low`, but teach nothing.
        add(job.url, job.root->kind, tied ? tiedGrade : Confidence::low, rule);
        // The answer drives the re-sweep loop in `run`.
        return tied && learn(identifiers, tiedGrade);
    }

    // Jobs whose program lies directly in the target's bundle, not in a bundle nested in it, are
    // attributed at `high`.
    void jobsInBundle() {
        for (const Job& job : m_jobs) {
            if (runsTargetsCode(job))
                attributeJob(job, Confidence::high, ExtendedRule::jobInBundle);
        }
    }

    void deriveLabelNamespaces() {
        std::vector<std::string> namespaces;
        for (const auto& [label, learnt] : m_labels) {
            const auto pieces = Unicode::fullStopPieces(label, true);
            // Four pieces or more: a label "com.acme.tools.agent" gives "com.acme.tools".
            if (pieces.size() < 4)
                continue;
            std::string space(firstPieces(label, pieces.size() - 1));
            // Skipped when it is the target's identifier, already a label, a key of the target's
            // identifier, or not free of rivals.
            if (space == m_own || m_labels.contains(space) || Matcher::isKeyedBy(m_own, space) ||
                !m_guard->isFreeOfRivals(space))
                continue;
            // Collected first and inserted after, so a namespace added now is not derived from
            // again in the same loop.
            namespaces.push_back(std::move(space));
        }
        // This runs once, before the first sweep; labels learnt in later rounds yield no
        // namespaces.
        for (std::string& space : namespaces)
            m_labels.try_emplace(std::move(space),
                                 Learnt{ExtendedRule::labelNamespace, Confidence::medium});
    }

    bool jobsInFoundItems() {
        bool learnt = false;
        for (const Job& job : m_jobs) {
            // Jobs of the target's bundle were handled by `jobsInBundle`; jobs running another
            // application's code stay out.
            if (!job.program || isSpecified(job.url) || runsTargetsCode(job) ||
                runsOtherApplicationsCode(job))
                continue;
            // A job already added at `medium` or above has nothing more to give.
            if (const auto grade = addedGrade(job.url); grade && *grade >= Confidence::medium)
                continue;
            const bool inStrong =
                std::any_of(m_strong.begin(), m_strong.end(),
                            [&](const fs::path& item) { return isInside(*job.program, item); });
            // `learnt` stays true once any job teaches something.
            if (inStrong)
                learnt |= attributeJob(job, Confidence::medium, ExtendedRule::jobInItem);
        }
        return learnt;
    }

    void jobPrograms() {
        for (const Job& job : m_jobs) {
            const auto grade = returnedGrade(job.url);
            // Only jobs returned at `medium` or above, by either scan, with a program.
            if (!grade || *grade < Confidence::medium || !job.program)
                continue;
            // The program counts only when its folder is itself a search root; a program deeper
            // inside a root is not added.
            const fs::path folder = FilePath::deletingLastPathComponent(*job.program);
            const auto root =
                std::find_if(m_scanner.roots().begin(), m_scanner.roots().end(),
                             [&](const SearchRoot& candidate) {
                                 return FilePath::standardized(candidate.url) == folder;
                             });
            // The program must exist on disk.
            if (root == m_scanner.roots().end() || !FileManager::fileExists(*job.program))
                continue;
            const ListingCache::Entry entry{*job.program, std::nullopt,
                                            PreparedName(FilePath::childName(*job.program))};
            if (!admits(EntryForms(entry), Place{*root}, m_ownLength, 0))
                continue;
            // Added at the job's own grade, which may come from a specified item.
            add(*job.program, root->kind, *grade, ExtendedRule::jobProgram);
        }
    }

    // --- Teams -------------------------------------------------------------

    // The longest of the target's own identifiers that keys the text (equal,
    // or followed by a full stop); 0 when none does.
    std::size_t longestOwnKey(std::string_view text) const {
        // Checks the whole text and each prefix ending before a full stop. Trace
        // "com.acme.editor.cache" for target "com.acme.editor": "com" and "com.acme" miss,
        // "com.acme.editor" gives 15, the whole text misses.
        std::size_t longest = 0;
        const auto check = [&](std::string_view prefix) {
            if (prefix == m_own || m_nestedSet.contains(prefix))
                longest = std::max(longest, length(prefix));
        };
        check(text);
        for (std::size_t dot = text.find('.'); dot != std::string_view::npos;
             dot = text.find('.', dot + 1))
            check(text.substr(0, dot));
        return longest;
    }

    void proveTeams() {
        // Teams of nested bundles count for the target from the start.
        TextSet forTarget(m_evidence.nestedTeams.begin(), m_evidence.nestedTeams.end());
        TextSet forRival;
        for (const SearchRoot& root : m_scanner.roots()) {
            const ListingIndex& index = m_listings->index(root.url);
            // Visits what the index yields for empty key sets, looking only at team-prefixed
            // entries.
            for (std::size_t position : index.candidates({}, {}, {})) {
                const EntryForms& forms = index.forms(position);
                if (!forms.team)
                    continue;
                // The identifier stem when there is one, else the rest without team and group
                // pieces.
                const std::string text = forms.stem.value_or(forms.restLowered);
                const std::size_t own = longestOwnKey(text);
                const std::size_t rival = m_guard->longestRivalKey(text);
                // The own key must be strictly longer; a tie of non-zero keys counts for the
                // rival.
                if (own > rival)
                    forTarget.insert(*forms.team);
                else if (rival != 0)
                    forRival.insert(*forms.team);
            }
        }
        // A team is proven only when some entry ties it to the target and none ties it to a rival.
        for (const std::string& team : forTarget) {
            if (!forRival.contains(team))
                m_provenTeams.insert(team);
        }
    }

    // --- The sweep -----------------------------------------------------------

    // The beginnings an entry's rest must have for an identifier rule to
    // tie it, and those of the names a name rule looks for: worked out before
    // each sweep, since the labels learnt may have grown.
    void gatherKeys() {
        m_keys.clear();
        const auto addKey = [&](std::string_view key) {
            // Keys are cut to their first two pieces: "com.acme.editor" gives "com.acme".
            m_keys.insert(std::string(firstPieces(key, 2)));
        };
        for (const std::string& nested : m_evidence.nestedIdentifiers)
            addKey(nested);
        for (const auto& [label, learnt] : m_labels)
            addKey(label);
        addKey(m_own);
        // The target's identifier without its last piece; the set absorbs repeats such as
        // "com.acme" from several sources.
        if (m_pieces.size() >= 2)
            addKey(firstPieces(m_own, m_pieces.size() - 1));
        if (m_productNamespace)
            addKey(*m_productNamespace);
        if (m_vendorNamespace)
            addKey(*m_vendorNamespace);
        m_namePrefixes.clear();
        // Every component name is longer than three characters, so it has
        // at least four bytes.
        for (const std::string& name : m_componentNames)
            m_namePrefixes.insert(name.substr(0, 4));
    }

    // Classifies one entry and adds it when a rule and the guard let it
    // through.
    void consider(const ListingCache::Entry& entry, const EntryForms& forms, const Place& place) {
        // Specified paths are never touched.
        if (isSpecified(entry.url))
            return;
        // No rule here grades above `high`, so such an entry cannot be raised.
        if (const auto grade = addedGrade(entry.url); grade && *grade >= Confidence::high)
            return;
        if (m_vendorForms.contains(forms.bareForm))
            return;
        // A job property list running another application's code is never claimed, whatever its
        // name.
        if (const auto job = m_jobIndex.find(entry.url.native());
            job != m_jobIndex.end() && runsOtherApplicationsCode(m_jobs[job->second]))
            return;
        if (const auto winner = classify(forms, place))
            add(entry.url, place.root.kind, winner->grade, winner->rule);
    }

    // Considers the entries of a listing that may hold one of the keys, in
    // listing order. Answers false when stopped.
    bool considerCandidates(const ListingIndex& index, const Place& place) {
        for (std::size_t position : index.candidates(m_keys, m_fullNames, m_namePrefixes)) {
            // Checked before each entry, so a stop lands between entries.
            if (stopping())
                return false;
            consider(index.entry(position), index.forms(position), place);
        }
        return true;
    }

    bool stopping() const { return m_options.stop.stop_requested(); }

    // Every entry of every root, then the children of the folders in the
    // data roots that nothing returned. Answers false when stopped.
    bool sweep() {
        gatherKeys();
        // Keys are rebuilt first, since labels may have grown since the last sweep.
        for (const SearchRoot& root : m_scanner.roots()) {
            // A root lying inside a returned item is skipped whole.
            if (!liesInsideReturned(root.url) &&
                !considerCandidates(m_listings->index(root.url), Place{root}))
                return false;
        }
        for (const SearchRoot& root : m_scanner.roots()) {
            // Second stage: only roots of the vendor-nested kinds, and only children one level
            // down.
            if (!LeftoverScanner::vendorNestedKinds().contains(root.kind) ||
                liesInsideReturned(root.url))
                continue;
            const ListingIndex& folders = m_listings->index(root.url);
            const ListingIndex& children = m_listings->childrenIndex(root.url);
            for (std::size_t position : children.candidates(m_keys, m_fullNames, m_namePrefixes)) {
                if (stopping())
                    return false;
                // The child's parent position leads to its folder in the root's own index.
                const std::size_t parent = children.parent(position);
                const ListingCache::Entry& folder = folders.entry(parent);
                // A folder returned by either scan, including one added in the first stage just
                // now, keeps its children out.
                if (returnedGrade(folder.url))
                    continue;
                const bool vendorLike = m_vendorForms.contains(folders.forms(parent).bareForm);
                consider(children.entry(position), children.forms(position),
                         Place{root, &folder, vendorLike});
            }
        }
        return true;
    }

    const InstalledApp& m_target;
    const Installation& m_installation;
    const LeftoverScanner& m_scanner;
    const ScanOptions& m_options;
    ListingCache m_ownListings;
    // Either `options.listings` or `m_ownListings`.
    ListingCache* m_listings = nullptr;

    // The target's identifier, lower-cased NFC; `m_pieces` views into it.
    const std::string m_own;
    const std::size_t m_ownLength;
    std::vector<std::string_view> m_pieces; // of m_own
    // `idComponentCandidates` refuses entries whose last piece has this form.
    std::string m_lastPieceForm;
    // Letters-and-digits form of the vendor token; empty when there is none.
    std::string m_vendorForm;
    BundleEvidence m_evidence;
    // The nested identifiers again, for lookups in `longestOwnKey`.
    TextSet m_nestedSet;
    std::optional<RivalGuard> m_guard; // once the nested identifiers are known
    // In first-added order, each once.
    std::vector<std::string> m_nameCandidates;
    std::vector<std::string> m_componentNames; // longest first
    TextSet m_fullNames;
    TextSet m_vendorForms;
    // Each set only when the guard finds it free of rivals.
    std::optional<std::string> m_productNamespace;
    std::optional<std::string> m_vendorNamespace;
    std::vector<fs::path> m_listedBundles; // the target's first
    std::vector<Job> m_jobs;
    // Native property list path to position in `m_jobs`.
    std::unordered_map<std::string, std::size_t> m_jobIndex;
    // Keys are lower-cased identifiers; the ascending order fixes the order of their candidates in
    // `classify`.
    std::map<std::string, Learnt, std::less<>> m_labels; // in ascending order
    // Filled by `proveTeams`, read by `teamKnownCandidate`.
    TextSet m_provenTeams;
    TextSet m_keys;         // see `gatherKeys`
    TextSet m_namePrefixes; // the first four bytes of each component name

    // Native path of each specified item and its grade.
    std::unordered_map<std::string, Confidence> m_specified;
    // Ordered so that the answer does not depend on hashing.
    std::map<std::string, LeftoverItem> m_added;
    // Specified items and added paths graded `medium` or above.
    std::vector<fs::path> m_strong;
};

} // namespace

// Runs the pass, then fills sizes and launch-agent facts per item; a stop during or after the pass
// discards the whole answer.
tl::expected<std::vector<LeftoverItem>, Stopped>
addedItems(const InstalledApp& target, const Installation& installation,
           const LeftoverScanner& scanner, const std::vector<LeftoverItem>& specified,
           bool computeSizes, const ErrorHandler& onError, const ScanOptions& options) {
    // The pass is a temporary; its items are moved out in `run`.
    auto items = Pass(target, installation, scanner, specified, options).run();
    if (!items)
        return items;
    for (LeftoverItem& item : *items) {
        if (computeSizes)
            item.sizeBytes =
                FileSize::allocatedSize(item.url, onError, options).value_or(std::nullopt);
        // Only launch agents, not daemons, get the launchctl facts.
        if (item.kind == LeftoverKind::launchAgents)
            item.launchAgent = LaunchAgents::info(item.url, scanner.launchctlTool());
    }
    // Checked again after the slow per-item work, so a stop during it still discards the result.
    if (options.stop.stop_requested())
        return tl::unexpected(Stopped{});
    return items;
}

} // namespace dustwick::ExtendedScan
