// Tempo sync alone, over a fake of the parameters it snaps and a fake play head: no effect behind
// it. The effect-level behaviour is in TempoSyncTest.cpp.
#include "core/TempoSync.h"
#include "core/Utilities.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

namespace
{
/** Parameter 0: 0..10 s shown in seconds; 1: cannot be synced. A synced value snaps on set, as
    the effects' setters do. */
class FakeSyncParameters final : public qor::TempoSyncParameters
{
public:
    int count() const noexcept override { return (int) values.size(); }
    float get (int index) override { return values[(size_t) index]; }
    void set (int index, float value) override
    {
        // While the mode is off, or while `sync` is still null, the value is stored as given;
        // otherwise the snapped value takes its place.
        if (sync != nullptr && sync->GetSyncMode (index))
            value = sync->SearchSyncValue (index, value);
        values[(size_t) index] = value;
        // Counts calls rather than changes, so setting the same value again still shows up in the
        // tests.
        ++sets;
    }
    void refreshEditor() override { ++refreshes; }

    juce::String text (int index) override { return textFromValue (index, values[(size_t) index], 64); }
    juce::String textFromValue (int, float value, int) override { return juce::String (10.0f * value, 6); }
    float valueFromText (int, const juce::String& text) override { return text.getFloatValue() / 10.0f; }
    bool isRate (int) override { return false; }
    float msFromValue (int, float seconds) override { return seconds * 1000.0f; }
    float valueFromMs (int, float ms) override { return ms / 1000.0f; }
    float valueForMax (int) override { return 1.0f; }

    std::vector<float> values { 0.07f, 0.3f };
    qor::TempoSync* sync = nullptr;
    int sets = 0, refreshes = 0;
};

class FakePlayHead final : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        // One read of the transport, as a host reports it: tempo and metre together.
        const bool isFast = fast.load();
        PositionInfo p;
        p.setBpm (isFast ? 150.0 : 120.0);
        p.setTimeSignature (TimeSignature { isFast ? 7 : 4, 4 });
        p.setIsPlaying (true);
        return p;
    }

    std::atomic<bool> fast { false };
};

struct TempoSyncService : public ::testing::Test
{
    TempoSyncService()
    {
        // The table has to be created before a parameter can be enabled in it. Parameter 1 is left
        // out, which is why switching it to sync fails below.
        params.sync = &sync;
        sync.createSyncControls();
        sync.enableSyncControl (0, nullptr, true);
    }

    FakeSyncParameters params;
    // Built from `params`, so it must stay declared after it: members are initialised in
    // declaration order.
    qor::TempoSync sync { params };
    FakePlayHead head;
};
} // namespace

TEST_F (TempoSyncService, TheAudioThreadPublishesTheTempoAndTheHousekeepingStepReappliesOnce)
{
    EXPECT_EQ (sync.getTempoGrid().wholeNoteMs, 4000.0f) << "no tempo read yet";
    ASSERT_TRUE (sync.SetSyncMode (0, true));
    // At 60 bpm a whole note is 4000 ms. The dotted eighth, 750 ms, is longer than 700 ms, so the
    // search goes on to the quarter triplet, 4000 / 6 = 666.67 ms.
    EXPECT_EQ (sync.GetSyncNote (0), 10) << "0.7 s at 60 bpm: a quarter triplet";
    EXPECT_FALSE (sync.SetSyncMode (1, true));

    EXPECT_TRUE (sync.ReadTimeInfo (&head));
    EXPECT_EQ (sync.getTempoGrid().wholeNoteMs, 2000.0f);
    const int sets = params.sets;
    // The one set so far came from switching parameter 0 to sync; the refused switch of parameter
    // 1 added none.
    EXPECT_EQ (sets, 1) << "the audio thread sets nothing";

    sync.applyPendingSyncUpdate();
    EXPECT_EQ (params.sets, sets + 1) << "only the synced parameter";
    // The note is kept and its length follows the tempo: 2000 / 6 = 333.33 ms, or 0.033333 as a
    // value.
    EXPECT_NEAR (params.values[0], 0.066667f / 2.0f, 1e-5f) << "the quarter triplet at 120 bpm";
    EXPECT_EQ (params.values[1], 0.3f);
    sync.applyPendingSyncUpdate();
    EXPECT_EQ (params.sets, sets + 1) << "once";

    EXPECT_TRUE (sync.ReadTimeInfo (&head));
    sync.applyPendingSyncUpdate();
    EXPECT_EQ (params.sets, sets + 1) << "the same tempo is no change";

    // Losing the play head counts as a tempo change too, so the next housekeeping step brings back
    // the 666.67 ms value.
    EXPECT_FALSE (sync.ReadTimeInfo (nullptr)) << "no play head: the default grid, stopped";
    EXPECT_EQ (sync.getTempoGrid().wholeNoteMs, 4000.0f);
    sync.applyPendingSyncUpdate();
    EXPECT_NEAR (params.values[0], 0.066667f, 1e-5f);
}

TEST_F (TempoSyncService, AReaderAlwaysSeesOneWholeGrid)
{
    const auto slow = qor::tempoGridFromHost (true, 120.0, true, 4, 4);
    const auto fast = qor::tempoGridFromHost (true, 150.0, true, 7, 4);
    // Replaces the default 4000 ms grid before the reader starts; that grid equals neither `slow`
    // nor `fast` and would be counted as torn.
    sync.ReadTimeInfo (&head);

    std::atomic<bool> done { false };
    std::thread audio ([&]
                       {
                           for (int i = 0; i < 20000; ++i)
                           {
                               // Odd passes select 150 in 7/4 and even ones 120 in 4/4, so each
                               // pass publishes a grid that differs from the last.
                               head.fast = (i & 1) != 0;
                               sync.ReadTimeInfo (&head);
                           }
                           done = true; });
    int torn = 0, reads = 0;
    // Reads for as long as the writer runs, and at least 1000 times in case the writer ends first.
    while (! done.load() || reads < 1000)
    {
        const auto g = sync.getTempoGrid();
        // Only what the play head reported at once: (120, 4/4) or (150, 7/4), never a mix.
        torn += g == slow || g == fast ? 0 : 1;
        ++reads;
    }
    // Must come before the end of the scope: the thread uses `done`, `head` and `sync`, and
    // destroying a joinable std::thread ends the program.
    audio.join();
    EXPECT_EQ (torn, 0) << reads;
}
