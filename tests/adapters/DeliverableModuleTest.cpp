// The built Audio Unit and AAX deliverables, loaded as a host loads them: through their exported
// C entries only. Parameters by identifier and automation, the state dictionary and the "All "
// chunk (one program, round trips, refusals), the processor each AAX instance gets for its stem
// formats, the description with its identifiers, and audio coming out delayed by the latency the
// deliverable reports.
#include "core/StateFrame.h"
#include "effects/equalize/EqualRecords.h"

#include <gtest/gtest.h>

#include "adapters/aax/AaxInterface.h"
#include "adapters/au/AudioUnitInterface.h"
#include "tests/support/WhiteNoise.h"

#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
using testsignal::noise;

/** A deliverable library, loaded once and kept for the process: the libraries carry their own
    JUCE, whose statics are not meant to be unloaded under a running program. */
void* library (const char* path)
{
    // Keyed by path. A failed load stays null in the map, so the next request for that path tries
    // again.
    static std::map<std::string, void*> loaded;
    auto& handle = loaded[path];
    // RTLD_NOW makes an unresolved symbol fail here and not in the middle of a test. RTLD_LOCAL
    // keeps each library's symbols out of the others' lookups, which matters because the AAX
    // libraries all export the same entry name.
    if (handle == nullptr)
        handle = dlopen (path, RTLD_NOW | RTLD_LOCAL);
    return handle;
}

// Gives null both when the library does not load and when it lacks the symbol, so callers must
// check before calling. Function has to match the exported signature, as the cast cannot verify
// it.
template <typename Function>
Function symbol (const char* path, const char* name)
{
    void* lib = library (path);
    return lib != nullptr ? reinterpret_cast<Function> (dlsym (lib, name)) : nullptr;
}

/** The lag (0..maxLag) at which output best matches input. */
int bestLag (const std::vector<float>& input, const std::vector<float>& output, int maxLag)
{
    // For each candidate lag the output is multiplied with the input shifted by that lag and
    // summed. For noise the sum peaks where the two line up: if output[n] is input[n - 3], lag 3
    // adds up squares while the other lags largely cancel.
    int best = -1;
    double bestSum = 0.0;
    for (int lag = 0; lag <= maxLag; ++lag)
    {
        double sum = 0.0;
        // Starting at maxLag keeps n - lag from going below zero and gives every lag the same
        // number of terms, so the sums can be compared. The output must be longer than maxLag and
        // the input at least as long as the output.
        for (size_t n = (size_t) maxLag; n < output.size(); ++n)
            sum += double (output[n]) * double (input[n - (size_t) lag]);
        // The first lag is taken even if its sum is negative. Ties keep the smaller lag, so a
        // silent output yields 0, which the latency tests reject because they demand a latency
        // above zero.
        if (best < 0 || sum > bestSum)
        {
            best = lag;
            bestSum = sum;
        }
    }
    return best;
}

//==============================================================================
struct AuCase
{
    const char* label;
    const char* path;
    // The factory and entry names are the exported C symbols to look up, and both must describe
    // the same component.
    const char* factory;
    const char* entry;
    int numParameters;
    // Expected in two places: the component description and the plugin field in the header of the
    // saved state.
    uint32_t subtype;
    // Size of one program record. A state holding a whole bank would be larger.
    size_t programSize;
};

// Code below tells the stereo equaliser from the mono one by its count of 90: the foreign-state
// test, the channel count of the audio test and the suite's test names. If that count changes,
// those three must change with it.
const AuCase auCases[] = {
    { "com.velmor.au.equal", QOR_AU_EQUAL_PATH, "EqualizeFactory", "EqualizeEntry", 90, qor::fourCC ("EquS"), sizeof (EqualProgram) },
    { "com.velmor.au.equalmono", QOR_AU_EQUALMONO_PATH, "EqualizeMonoFactory", "EqualizeMonoEntry", 50, qor::fourCC ("EquM"), sizeof (EqualMonoProgram) },
};

const QorAuInterface* auInterfaceOf (const AuCase& c)
{
    // Null if the library or its factory is not found. SetUp turns that into a test failure.
    auto factory = symbol<QorAuFactoryFunction> (c.path, c.factory);
    return factory != nullptr ? factory() : nullptr;
}

/** One open Audio Unit instance. */
struct AuInstance
{
    // Opens an instance and closes it at the end of the scope. The interface must not be null, and
    // the object should not be copied, because each copy would close the same instance.
    explicit AuInstance (const QorAuInterface* i) : au (i), instance (i->open()) {}
    ~AuInstance() { au->close (instance); }

    float get (uint32_t id) const
    {
        // -1 lies outside the range the tests use, so a call that writes nothing cannot pass for a
        // real value.
        float v = -1.0f;
        EXPECT_EQ (au->getParameter (instance, id, &v), qorAuNoError);
        return v;
    }

    std::string text (uint32_t id) const
    {
        char t[64] = {};
        EXPECT_EQ (au->getParameterText (instance, id, t, (int32_t) sizeof (t)), qorAuNoError);
        return t;
    }

    // Collects the entries the deliverable hands to a C callback. The lambda captures nothing,
    // since only then does it convert to a plain function pointer, so the map travels through the
    // context argument.
    std::map<std::string, std::vector<uint8_t>> save() const
    {
        std::map<std::string, std::vector<uint8_t>> state;
        EXPECT_EQ (au->saveState (
                       instance,
                       [] (void* ctx, const char* key, const void* data, int32_t size)
                       {
                           // The bytes are copied here, so the result does not depend on how long
                           // the deliverable keeps them.
                           auto* bytes = static_cast<const uint8_t*> (data);
                           (*static_cast<std::map<std::string, std::vector<uint8_t>>*> (ctx))[key].assign (bytes, bytes + size);
                       },
                       &state),
                   qorAuNoError);
        return state;
    }

    // The entries only borrow keys and bytes from the map, which therefore has to stay unchanged
    // until restoreState returns.
    int32_t restore (const std::map<std::string, std::vector<uint8_t>>& state) const
    {
        std::vector<QorAuStateEntry> entries;
        for (const auto& [key, bytes] : state)
            entries.push_back ({ key.c_str(), bytes.data(), (int32_t) bytes.size() });
        return au->restoreState (instance, entries.data(), (int32_t) entries.size());
    }

    const QorAuInterface* au;
    QorAuInstance* instance;
};

class AuDeliverable : public ::testing::TestWithParam<AuCase>
{
protected:
    // A fatal failure here stops the test body from running, so the bodies use au without checking
    // it. The version is compared before any function of the table is called, since another
    // version could have a different layout.
    void SetUp() override
    {
        au = auInterfaceOf (GetParam());
        ASSERT_NE (au, nullptr) << dlerror();
        ASSERT_EQ (au->version, qorAuInterfaceVersion);
    }

    const QorAuInterface* au = nullptr;
};
} // namespace

TEST_P (AuDeliverable, DescribesItselfThroughItsEntry)
{
    auto entry = symbol<QorAuEntryFunction> (GetParam().path, GetParam().entry);
    ASSERT_NE (entry, nullptr);
    const auto* info = entry();
    // The entry and the factory's table must give the same object, not merely equal contents.
    EXPECT_EQ (info, au->info);
    EXPECT_EQ (info->type, qor::fourCC ("aufx"));
    EXPECT_EQ (info->subtype, GetParam().subtype);
    EXPECT_EQ (info->version, 0x30A00u);
}

TEST_P (AuDeliverable, ParameterIdentifiersAreTheEffectIndices)
{
    AuInstance i (au);
    int32_t count = 0;
    ASSERT_EQ (au->getParameterCount (i.instance, &count), qorAuNoError);
    ASSERT_EQ (count, GetParam().numParameters);
    // The array is four longer than needed and filled with a marker. The marker must survive just
    // after the last identifier, which shows that only count elements were written although more
    // room was offered.
    std::vector<uint32_t> ids ((size_t) count + 4, 0xDEADBEEF);
    ASSERT_EQ (au->getParameterIds (i.instance, ids.data(), (int32_t) ids.size(), &count), qorAuNoError);
    for (uint32_t k = 0; k < (uint32_t) count; ++k)
        EXPECT_EQ (ids[k], k);
    EXPECT_EQ (ids[(size_t) count], 0xDEADBEEF);
    float v = 0.0f;
    // Identifiers start at 0, so count itself is the first invalid one.
    EXPECT_EQ (au->getParameter (i.instance, (uint32_t) count, &v), qorAuInvalidParameter);

    // Discrete parameters list one text per step; continuous ones none.
    for (uint32_t k = 0; k < (uint32_t) count; ++k)
    {
        int32_t texts = -1;
        ASSERT_EQ (au->getValueTextCount (i.instance, k, &texts), qorAuNoError);
        for (int32_t t = 0; t < texts; ++t)
        {
            char text[64];
            EXPECT_EQ (au->getValueText (i.instance, k, t, text, (int32_t) sizeof (text)), qorAuNoError);
        }
        char text[64];
        // The index after the last text is refused. For a continuous parameter the count is 0, so
        // even index 0 is.
        EXPECT_EQ (au->getValueText (i.instance, k, texts, text, (int32_t) sizeof (text)), qorAuInvalidParameter);
    }
}

TEST_P (AuDeliverable, AutomationOfParameter20ChangesEffectParameter20)
{
    AuInstance i (au);
    // The neighbours are recorded so that an identifier that is off by one shows up as a change in
    // 19 or 21.
    const float before19 = i.get (19), before21 = i.get (21);
    const auto textBefore = i.text (20);
    // The target lies on the other side of the middle, so it always differs from the present
    // value: 0.7 would give 0.1 and 0.3 would give 0.9. Without that distance the text might stay
    // the same.
    const float target = i.get (20) > 0.5f ? 0.1f : 0.9f;

    ASSERT_EQ (au->setParameter (i.instance, 20, target), qorAuNoError);
    EXPECT_FLOAT_EQ (i.get (20), target);
    EXPECT_NE (i.text (20), textBefore);
    EXPECT_FLOAT_EQ (i.get (19), before19);
    EXPECT_FLOAT_EQ (i.get (21), before21);

    // NaN is refused with the same code as an unknown identifier, and the earlier value stays.
    EXPECT_EQ (au->setParameter (i.instance, 20, std::nanf ("")), qorAuInvalidParameter);
    EXPECT_FLOAT_EQ (i.get (20), target);
    EXPECT_EQ (au->setParameter (i.instance, (uint32_t) GetParam().numParameters, 0.5f), qorAuInvalidParameter);
}

TEST_P (AuDeliverable, StateHoldsTheCurrentProgramOnlyAndRoundTrips)
{
    // a is changed and saved, b receives the state, and fresh stays at its defaults for
    // comparison.
    AuInstance a (au), b (au), fresh (au);
    ASSERT_EQ (au->setParameter (a.instance, 20, 0.9f), qorAuNoError);
    const auto state = a.save();
    ASSERT_EQ (state.count ("QorPluginState"), 1u);
    const auto& bytes = state.at ("QorPluginState");

    qor::StateBlocks blocks;
    ASSERT_TRUE (qor::splitState (bytes.data(), bytes.size(), blocks));
    EXPECT_EQ (blocks.programSize, GetParam().programSize) << "one program record, not five";
    EXPECT_EQ (blocks.header.plugin, GetParam().subtype);

    // Without this check the round trip would prove nothing: b could match simply because the
    // change never reached the saved bytes.
    EXPECT_NE (fresh.save().at ("QorPluginState"), bytes);
    ASSERT_EQ (b.restore (state), qorAuNoError);
    EXPECT_EQ (b.save().at ("QorPluginState"), bytes);
}

TEST_P (AuDeliverable, RefusesAnotherComponentsStateAndMalformedDictionaries)
{
    // The other equaliser's dictionary: the component entries differ.
    const auto& other = GetParam().numParameters == 90 ? auCases[1] : auCases[0];
    AuInstance source (auInterfaceOf (other)), target (au);
    // The source is moved away from its defaults, so bytes that slipped into the target would be
    // noticeable in its next save.
    ASSERT_EQ (source.au->setParameter (source.instance, 20, 0.9f), qorAuNoError);
    const auto before = target.save();
    EXPECT_EQ (target.restore (source.save()), qorAuInvalidState);
    EXPECT_EQ (target.save(), before);

    // Each entry has one defect: no key, a negative size, or a size of 8 without data. All three
    // are state errors, whereas a null array with a count of 1 is an argument error.
    const QorAuStateEntry noKey { nullptr, "x", 1 };
    const QorAuStateEntry negative { "QorPluginState", "x", -1 };
    const QorAuStateEntry noData { "QorPluginState", nullptr, 8 };
    for (const auto* e : { &noKey, &negative, &noData })
        EXPECT_EQ (au->restoreState (target.instance, e, 1), qorAuInvalidState);
    EXPECT_EQ (au->restoreState (target.instance, nullptr, 1), qorAuInvalidArgument);
    // The whole dictionary is compared again after all refusals, so a partial load by one of them
    // would be caught here.
    EXPECT_EQ (target.save(), before);
}

TEST_P (AuDeliverable, ProcessesAudioDelayedByItsLatency)
{
    AuInstance i (au);
    const int block = 512;
    ASSERT_EQ (au->initialize (i.instance, 44100.0, block), qorAuNoError);
    int32_t latency = -1;
    ASSERT_EQ (au->getLatency (i.instance, &latency), qorAuNoError);
    ASSERT_GT (latency, 0);

    const int channels = GetParam().numParameters == 90 ? 2 : 1;
    // 8 * 512 * 4 is 16384 frames beyond the latency. The lag search skips the first latency +
    // 1024 frames, which leaves 15360 for each sum.
    const int frames = latency + 8 * block * 4;
    const auto input = noise (frames, 7);
    // Every channel starts as a copy of the input and is overwritten in place, so the untouched
    // input remains for the comparison.
    std::vector<std::vector<float>> io ((size_t) channels, input);
    for (int done = 0; done < frames; done += block)
    {
        std::vector<float*> pointers;
        for (auto& c : io)
            pointers.push_back (c.data() + done);
        // The latency need not be a multiple of 512, so the last block may be shorter and must not
        // run past the buffers.
        const int n = std::min (block, frames - done);
        ASSERT_EQ (au->render (i.instance, pointers.data(), channels, n, nullptr, 0), qorAuNoError);
    }
    // The search goes 1024 frames beyond the reported latency, so audio arriving later than
    // reported is found as well as audio arriving too early.
    for (const auto& c : io)
        EXPECT_EQ (bestLag (input, c, latency + 1024), latency);
}

// The generated names become part of the test names, so they have to be unique within the suite.
INSTANTIATE_TEST_SUITE_P (Deliverables, AuDeliverable, ::testing::ValuesIn (auCases),
                          [] (const auto& testInfo)
                          { return std::string (testInfo.param.numParameters == 90 ? "Equal" : "EqualMono"); });

//==============================================================================
namespace
{
struct AaxCase
{
    const char* label;
    const char* path;
    const char* effectIdentifier;
    const char* name;
    uint32_t category;
    uint32_t productId;
    // The counts differ where mono and stereo tracks get different processors, as with 90 and 50.
    // Equal counts, as in the other two cases, let only the channel numbers tell the formats
    // apart.
    int stereoParameters, monoParameters;
    uint32_t monoId, stereoId, monoSuiteId, stereoSuiteId; // 0: the framework's default identifiers
    int parameter;                                         // one the program stores
};

const AaxCase aaxCases[] = {
    { "Equal", QOR_AAX_EQUAL_PATH, "com.velmor.aax.contrast", "Qor Zoravevu", 0x2001, qor::fourCC ("Eq Q"), 90, 50, 0, 0, 0, 0, 20 },
    { "Shift", QOR_AAX_SHIFT_PATH, "com.velmor.aax.shift", "Qor Shift", 0x2004, qor::fourCC ("SlsQ"), 22, 22,
      qor::fourCC ("sd M"), qor::fourCC ("sd S"), qor::fourCC ("sdAm"), qor::fourCC ("sdAs"), 5 },
    { "Contrast", QOR_AAX_CONTRAST_PATH, "com.velmor.aax.equal", "Qor Contrast", 0x2001, qor::fourCC ("ctrQ"), 30, 30,
      qor::fourCC ("ctrM"), qor::fourCC ("ctrS"), qor::fourCC ("ctAm"), qor::fourCC ("ctAs"), 4 },
};

const QorAaxInterface* aaxInterfaceOf (const AaxCase& c)
{
    // The entry name is the same in every AAX library, so the path alone decides whose table comes
    // back.
    auto entry = symbol<QorAaxInterfaceFunction> (c.path, "qorAaxInterface");
    return entry != nullptr ? entry() : nullptr;
}

/** A host's controller with fixed stem formats (unset when 0). */
struct Stems
{
    uint32_t input = 0, output = 0;

    // An unset format is reported as an error and leaves the caller's variable untouched, instead
    // of passing 0 on as a format.
    static int32_t query (uint32_t v, uint32_t* f)
    {
        if (v == 0)
            return qorAaxInvalidArgument;
        *f = v;
        return qorAaxSuccess;
    }

    // The controller keeps the address of this object as its context, so the Stems must neither
    // move nor end while an instance may still ask. The callbacks capture nothing and get
    // everything through that context.
    QorAaxHostController controller()
    {
        QorAaxHostController c {};
        c.context = this;
        c.getInputStemFormat = [] (void* ctx, uint32_t* f)
        { return query (static_cast<Stems*> (ctx)->input, f); };
        c.getOutputStemFormat = [] (void* ctx, uint32_t* f)
        { return query (static_cast<Stems*> (ctx)->output, f); };
        c.getSampleRate = [] (void*, double* r)
        {
            *r = 44100.0;
            return int32_t (qorAaxSuccess);
        };
        return c;
    }
};

// Both values are built from two 16-bit halves, so stereo is 0x20002. Neither is 0, which Stems
// reserves for an unset format.
constexpr uint32_t monoStem = (1u << 16) | 1u, stereoStem = (2u << 16) | 2u;

/** One AAX instance after EffectInit. */
struct AaxInstance
{
    // The controller is built from the member and not from a local Stems, so its context stays
    // valid until the destructor has destroyed the instance. effectInit runs here because the
    // tests expect a processor to exist already.
    AaxInstance (const QorAaxInterface* i, uint32_t in, uint32_t out) : aax (i), stems { in, out }
    {
        auto c = stems.controller();
        instance = aax->create (&c);
        EXPECT_EQ (aax->effectInit (instance), qorAaxSuccess);
    }
    ~AaxInstance() { aax->destroy (instance); }

    // The size must be asked for before each fetch: a fetch hands the bytes out, and another one
    // without a new size request is not ready. Going through both steps every time lets tests call
    // this repeatedly.
    std::vector<uint8_t> chunk() const
    {
        uint32_t size = 0;
        EXPECT_EQ (aax->getChunkSize (instance, QOR_AAX_CHUNK_ALL, &size), qorAaxSuccess);
        std::vector<uint8_t> bytes (size);
        QorAaxChunk record { 0, 0, (int32_t) size, bytes.data() };
        EXPECT_EQ (aax->getChunk (instance, QOR_AAX_CHUNK_ALL, &record), qorAaxSuccess);
        return bytes;
    }

    // Takes the bytes by value because the record needs a writable pointer, and the caller's copy
    // should stay as it was.
    int32_t load (std::vector<uint8_t> bytes) const
    {
        QorAaxChunk record { QOR_AAX_CHUNK_ALL, (int32_t) bytes.size(), (int32_t) bytes.size(), bytes.data() };
        return aax->setChunk (instance, QOR_AAX_CHUNK_ALL, &record);
    }

    // The result of the call and the answer are separate: the comparison has to succeed even for
    // bytes that do not match, with equal then set to 0.
    bool matches (std::vector<uint8_t> bytes) const
    {
        QorAaxChunk record { QOR_AAX_CHUNK_ALL, (int32_t) bytes.size(), (int32_t) bytes.size(), bytes.data() };
        int32_t equal = -1;
        EXPECT_EQ (aax->compareActiveChunk (instance, &record, &equal), qorAaxSuccess);
        return equal != 0;
    }

    const QorAaxInterface* aax;
    Stems stems;
    QorAaxInstance* instance = nullptr;
};

class AaxDeliverable : public ::testing::TestWithParam<AaxCase>
{
protected:
    // As for the Audio Units, a missing entry or another interface version ends the test before
    // its body uses the table.
    void SetUp() override
    {
        aax = aaxInterfaceOf (GetParam());
        ASSERT_NE (aax, nullptr) << dlerror();
        ASSERT_EQ (aax->version, qorAaxInterfaceVersion);
    }

    const QorAaxInterface* aax = nullptr;
};
} // namespace

TEST_P (AaxDeliverable, DescribesItselfWithItsSettings)
{
    const auto& c = GetParam();
    QorAaxDescription d;
    ASSERT_EQ (aax->describe (&d), qorAaxSuccess);
    EXPECT_STREQ (d.effectIdentifier, c.effectIdentifier);
    EXPECT_STREQ (d.name, c.name);
    EXPECT_STREQ (d.packageName, c.name);
    EXPECT_STREQ (d.midiInputName, c.name);
    EXPECT_STREQ (d.manufacturerName, "Oxt-Qor");
    EXPECT_EQ (d.category, c.category);
    EXPECT_EQ (d.manufacturerId, qor::fourCC ("Qor "));
    EXPECT_EQ (d.productId, c.productId);
    EXPECT_EQ (d.packageVersion, 0x30A00u);
    // The four bytes spell "All " in ASCII, with the space as the last one.
    EXPECT_EQ (d.chunkType, 0x416C6C20u);
    EXPECT_EQ (d.midiChannelMask, 0xFFFFu);
    EXPECT_EQ (d.bypassCapable, 1);

    // Mono and stereo are both offered, under the effect's own identifiers or the framework's.
    std::map<int, QorAaxLayout> byWidth;
    // Layouts with different input and output widths may be offered too but are not checked. If a
    // width occurs twice, the later layout replaces the earlier.
    for (int k = 0; k < d.numLayouts; ++k)
        if (d.layouts[k].inputChannels == d.layouts[k].outputChannels)
            byWidth[d.layouts[k].inputChannels] = d.layouts[k];
    ASSERT_EQ (byWidth.count (1), 1u);
    ASSERT_EQ (byWidth.count (2), 1u);
    if (c.monoId != 0)
    {
        EXPECT_EQ (byWidth[1].pluginId, c.monoId);
        EXPECT_EQ (byWidth[2].pluginId, c.stereoId);
        EXPECT_EQ (byWidth[1].audioSuiteId, c.monoSuiteId);
        EXPECT_EQ (byWidth[2].audioSuiteId, c.stereoSuiteId);
    }
    else
    {
        // With default identifiers no exact value is expected, only that they are distinct: mono
        // from stereo, and both from the identifiers of the other two effects.
        EXPECT_NE (byWidth[1].pluginId, byWidth[2].pluginId);
        for (const auto* other : { &aaxCases[1], &aaxCases[2] })
            for (uint32_t id : { other->monoId, other->stereoId })
            {
                EXPECT_NE (byWidth[1].pluginId, id);
                EXPECT_NE (byWidth[2].pluginId, id);
            }
    }
}

TEST_P (AaxDeliverable, EachInstanceGetsTheProcessorOfItsStemFormats)
{
    const auto& c = GetParam();
    struct Stem
    {
        const char* label;
        uint32_t in, out;
        int parameters, inputs;
    };
    // A host that reports no formats gets the stereo processor, so the last row expects the same
    // as the stereo track.
    const Stem stems[] = {
        { "mono track", monoStem, monoStem, c.monoParameters, 1 },
        { "stereo track", stereoStem, stereoStem, c.stereoParameters, 2 },
        { "formats unset", 0, 0, c.stereoParameters, 2 },
    };
    for (const auto& s : stems)
    {
        // The constructor has already run effectInit once, with the formats of this row.
        AaxInstance i (aax, s.in, s.out);
        int32_t count = -1, in = -1, out = -1;
        ASSERT_EQ (aax->getParameterCount (i.instance, &count), qorAaxSuccess);
        ASSERT_EQ (aax->getChannels (i.instance, &in, &out), qorAaxSuccess);
        EXPECT_EQ (count, s.parameters) << s.label;
        EXPECT_EQ (in, s.inputs) << s.label;
        EXPECT_EQ (out, s.inputs) << s.label;

        // EffectInit again: the same processor, prepared again.
        EXPECT_EQ (aax->effectInit (i.instance), qorAaxSuccess);
        ASSERT_EQ (aax->getParameterCount (i.instance, &count), qorAaxSuccess);
        EXPECT_EQ (count, s.parameters) << s.label;
    }
}

TEST_P (AaxDeliverable, TheChunkHoldsTheCurrentProgramAndRoundTrips)
{
    const auto& c = GetParam();
    AaxInstance a (aax, stereoStem, stereoStem), b (aax, stereoStem, stereoStem), fresh (aax, stereoStem, stereoStem);
    float v = -1.0f;
    ASSERT_EQ (aax->getParameter (a.instance, c.parameter, &v), qorAaxSuccess);
    // The new value is at least 0.3 away from the old one, whatever the default is: above 0.5 it
    // becomes 0.2, otherwise 0.8.
    ASSERT_EQ (aax->setParameter (a.instance, c.parameter, v > 0.5f ? 0.2f : 0.8f), qorAaxSuccess);
    const auto bytes = a.chunk();

    qor::StateBlocks blocks;
    ASSERT_TRUE (qor::splitState (bytes.data(), bytes.size(), blocks));
    EXPECT_TRUE (qor::isStateMaker (blocks.header.maker));

    EXPECT_TRUE (a.matches (bytes));
    // A default instance must not match, otherwise the match of b after loading would say nothing.
    EXPECT_FALSE (fresh.matches (bytes));
    EXPECT_EQ (b.load (bytes), qorAaxSuccess);
    EXPECT_TRUE (b.matches (bytes));
    // Loading and saving again gives identical bytes, which is stricter than the match above
    // because it covers everything in the chunk.
    EXPECT_EQ (b.chunk(), bytes);

    int32_t chunks = 0;
    uint32_t type = 0;
    EXPECT_EQ (aax->getNumberOfChunks (a.instance, &chunks), qorAaxSuccess);
    EXPECT_EQ (chunks, 1);
    EXPECT_EQ (aax->getChunkIdFromIndex (a.instance, 0, &type), qorAaxSuccess);
    EXPECT_EQ (type, 0x416C6C20u);

    // The bytes were handed out: a second GetChunk has nothing.
    uint32_t size = 0;
    ASSERT_EQ (aax->getChunkSize (a.instance, QOR_AAX_CHUNK_ALL, &size), qorAaxSuccess);
    std::vector<uint8_t> dest (size);
    QorAaxChunk record { 0, 0, (int32_t) size, dest.data() };
    // The one size request above covers this fetch only, so the same call repeated directly
    // afterwards is refused.
    EXPECT_EQ (aax->getChunk (a.instance, QOR_AAX_CHUNK_ALL, &record), qorAaxSuccess);
    EXPECT_EQ (aax->getChunk (a.instance, QOR_AAX_CHUNK_ALL, &record), qorAaxChunkNotReady);
}

TEST_P (AaxDeliverable, RefusesMalformedAndForeignChunksChangingNothing)
{
    const auto& c = GetParam();
    AaxInstance source (aax, stereoStem, stereoStem);
    ASSERT_EQ (aax->setParameter (source.instance, c.parameter, 0.77f), qorAaxSuccess);
    const auto good = source.chunk();

    // Picks a foreign effect that is never the one under test: Equal is given Contrast's chunk,
    // the others are given Equal's. The labels are compared as strings because comparing the
    // pointers would not compare the text.
    const auto& otherCase = std::string (c.label) == aaxCases[0].label ? aaxCases[2] : aaxCases[0];
    AaxInstance other (aaxInterfaceOf (otherCase), stereoStem, stereoStem);
    ASSERT_EQ (other.aax->setParameter (other.instance, otherCase.parameter, 0.77f), qorAaxSuccess);

    struct Case
    {
        const char* label;
        std::vector<uint8_t> bytes;
    };
    // Each chunk is wrong in a different way: a valid one of another effect, cuts at 10 and 40
    // bytes, a damaged length and arbitrary bytes. All must end in the same refusal code.
    const Case cases[] = {
        { "another effect's chunk", other.chunk() },
        { "cut in the header", { good.begin(), good.begin() + 10 } },
        { "cut in the program", { good.begin(), good.begin() + 40 } },
        { "a length word past the end", [&]
          {
              auto b = good;
              b[16] = 0xFF;
              return b;
          }() },
        { "noise", [&]
          {
              auto n = noise (300, 3);
              // The vector has one byte per noise sample, so the copy takes the first 300 bytes,
              // which are 75 of the floats.
              std::vector<uint8_t> b (n.size());
              std::memcpy (b.data(), n.data(), b.size());
              return b;
          }() },
    };
    for (const auto& k : cases)
    {
        // A new target per case, so that a chunk wrongly accepted in one case cannot hide a change
        // in the next.
        AaxInstance target (aax, stereoStem, stereoStem);
        const auto before = target.chunk();
        EXPECT_EQ (target.load (k.bytes), qorAaxChunkRefused) << k.label << ", " << k.bytes.size() << " bytes";
        EXPECT_EQ (target.chunk(), before) << k.label;
    }

    AaxInstance target (aax, stereoStem, stereoStem);
    // No data at all counts as a bad argument and not as a refused chunk. Comparing with an empty
    // chunk is allowed and answers that it differs.
    QorAaxChunk empty { QOR_AAX_CHUNK_ALL, 0, 0, nullptr };
    EXPECT_EQ (aax->setChunk (target.instance, QOR_AAX_CHUNK_ALL, &empty), qorAaxInvalidArgument);
    EXPECT_FALSE (target.matches ({}));
}

TEST_P (AaxDeliverable, ProcessesAudioDelayedByItsLatency)
{
    for (uint32_t stem : { monoStem, stereoStem })
    {
        AaxInstance i (aax, stem, stem);
        // The channel count comes from the instance because the stem format decides which
        // processor it got. The buffers below are sized by it.
        int32_t latency = -1, channels = 0, outputs = 0;
        ASSERT_EQ (aax->getLatency (i.instance, &latency), qorAaxSuccess);
        ASSERT_EQ (aax->getChannels (i.instance, &channels, &outputs), qorAaxSuccess);
        ASSERT_GT (latency, 0);

        const int block = 1500; // not a multiple of the sub-block
        // 32768 frames beyond the latency. With the search limit of latency + 1024, each lag is
        // summed over 31744 frames.
        const int frames = latency + 8 * 4096;
        const auto input = noise (frames, 11);
        std::vector<std::vector<float>> io ((size_t) channels, input);
        for (int done = 0; done < frames; done += block)
        {
            std::vector<float*> pointers;
            for (auto& ch : io)
                pointers.push_back (ch.data() + done);
            // The length is cut to what is left, since the total is not generally a multiple of
            // 1500. The same latency must hold across full and short blocks.
            ASSERT_EQ (aax->process (i.instance, pointers.data(), channels, std::min (block, frames - done), 0, nullptr, 0), qorAaxSuccess);
        }
        for (const auto& ch : io)
            EXPECT_EQ (bestLag (input, ch, latency + 1024), latency) << channels << " channels";
    }
}

// The label serves as the test name, so it may contain only letters, digits and underscores and
// must be unique.
INSTANTIATE_TEST_SUITE_P (Deliverables, AaxDeliverable, ::testing::ValuesIn (aaxCases),
                          [] (const auto& testInfo)
                          { return std::string (testInfo.param.label); });
