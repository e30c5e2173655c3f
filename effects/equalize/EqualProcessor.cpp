// The equalisers' programs, preset recall with its glide, the super slider, tempo sync per
// program, for the stereo and the mono records alike.

#include "effects/equalize/EqualProcessor.h"

#include "core/Utilities.h"
#include "effects/equalize/Equal.h"
#include "effects/equalize/EqualConverters.h"
#include "effects/equalize/EqualMono.h"
#include "effects/equalize/EqualTexts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace
{
namespace T = equalize::texts;
namespace S = qor::sharedTexts;
constexpr int cont = qor::continuousSteps;

/** Agitation group g's amplitude and speed rows as every effect has them. */
template <typename Shared, int group>
void agitationGroupRows (typename Shared::Row* rows, int amplitude, int speed)
{
    // Since group is a template argument, the lambdas can name it without a capture, and each
    // instantiation gets its own pair of accessors for amplitude and speed.
    rows[amplitude] = Shared::agitationAmplitude (
        group, { S::amplitudeNames[group], 0.0f, cont, false, S::textOf<FloatToAgitationAmplStr>, S::valueOf<AgitationAmplStrToFloat> },
        [] (auto& r) -> decltype (auto)
        { return (qor::records::amplitudeOf (r, group)); });
    rows[speed] = Shared::agitationSpeed (
        group, { S::speedNames[group], 0.0f, cont, false, S::textOf<FloatToAgitationSpeedStr>, S::valueOf<AgitationSpeedStrToFloat> },
        [] (auto& r) -> decltype (auto)
        { return (qor::records::speedOf (r, group)); });
}

/** A curve's control name, "<curve name><what>", into storage as long as the rows. */
const char* named (std::array<char, 24>& storage, const char* curve, const char* what)
{
    // Cuts the name at 23 characters and always terminates it. The returned pointer leads into
    // storage, so storage must live as long as whatever keeps the name.
    std::snprintf (storage.data(), storage.size(), "%s%s", curve, what);
    return storage.data();
}
} // namespace

template <typename Layout>
EqualProcessor<Layout>::EqualProcessor (const BusesProperties& buses, const qor::Deliverable& d)
    : Values (buses, d, Layout::numCurves)
{
    this->useStateChunks (makeStateChunks());
    auto& glide = this->presetMorph();
    glide.alfa = 1.0f;
    glide.alfaStep = 1.0f;
}

template <typename Layout>
void EqualProcessor<Layout>::startUp()
{
    // The rows come first: the first program is set through them, so it can only be applied once
    // they and their default values are there. completeConstruction stays last, when values and
    // program agree.
    this->setUpValues (rowTable(), qor::NanRule::refuse);
    this->startAtFirstProgram();
    this->completeConstruction();
}

//==============================================================================
template <typename Layout>
const typename EqualProcessor<Layout>::Row* EqualProcessor<Layout>::rowTable()
{
    // Built once per Layout, on the first call, and then shared by all instances. The rows
    // therefore name member functions and must not hold anything that belongs to one instance; the
    // returned pointer stays valid until the process ends.
    static const auto rows = []
    {
        std::array<Row, (size_t) numParameters> r {};
        commonRows (r.data());
        // Starts at curve 0; the function itself goes on to the second curve where there is one.
        curveRows<0> (r.data());
        Effect::ownRows (r.data());
        // The levels, band gains and modes take their record fields from the field list.
        qor::EffectRows<Effect>::template bindListed<Layout::list> (r);
        return r;
    }();
    return rows.data();
}

template <typename Layout>
void EqualProcessor<Layout>::commonRows (Row* rows)
{
    using Shared = qor::EffectRows<Effect>;
    rows[pPreset] = Row { { "Preset", 0.0f, 16, Layout::presetDiscrete, S::preset, S::presetValue } }.setBy (&EqualProcessor::presetRecalled);
    rows[pSuperSlider] = Shared::superSlider();
    rows[pInterSpeed] = Shared::interSpeed();
    rows[pLoadSpeed] = Shared::loadSpeed ({ "LoadSpeed", 0.0f, 2, true, T::offBelowHalf, T::switchValue });
    // The frame length is fixed at 4096: the value is kept, nothing is rebuilt.
    rows[pFftSize] = Row { { Layout::fftSizeName, 0.6f, cont, false, T::fftSizeValue, T::plainValue } }
                         .programOnly ([] (auto& p) -> decltype (auto)
                                       { return (Layout::fftSizeField (p)); })
                         .shownBy (&EqualProcessor::fftSizeText);

    // The group is a compile-time argument, hence four calls instead of a loop. The Layout's
    // arrays give the places, which need not be next to each other.
    agitationGroupRows<Shared, 0> (rows, Layout::amplitudeParameters[0], Layout::speedParameters[0]);
    agitationGroupRows<Shared, 1> (rows, Layout::amplitudeParameters[1], Layout::speedParameters[1]);
    agitationGroupRows<Shared, 2> (rows, Layout::amplitudeParameters[2], Layout::speedParameters[2]);
    agitationGroupRows<Shared, 3> (rows, Layout::amplitudeParameters[3], Layout::speedParameters[3]);
    rows[Layout::agitationSwitch] = Shared::agitation ({ "Agitation", 0.0f, 2, true, T::onUnlessZero, T::switchValue });
}

template <typename Layout>
template <int curve>
void EqualProcessor<Layout>::curveRows (Row* rows)
{
    using Shared = qor::EffectRows<Effect>;
    // Static inside a template, so each curve of each Layout has its own strings, which outlive
    // the rows that point to them. Slots 0 to 3 hold the gain, level, band and level agitation
    // names, the bands follow from slot 4; a further named control needs the size raised.
    static std::array<std::array<char, 24>, 4 + Layout::numBands> names {};
    const char* name = Layout::curveNames[curve];

    // This control has no value of its own: it writes to and reads from whichever band of the
    // curve is selected. That is why it is not stored, as the band gains already carry the value.
    rows[Layout::firstGain + curve] =
        Row { { named (names[0], name, "Gain"), equalize::zeroDbBand, cont, false, S::textOf<FloatToGainStr>, S::valueOf<GainStrToFloat> } }
            .notStored()
            .on (curve)
            .then (&EqualProcessor::gainSet)
            .readBy (&EqualProcessor::selectedGain)
            .realtime (&EqualProcessor::gainNow);
    rows[Layout::firstLevel + curve] = Row { { named (names[1], name, "Level"), equalize::zeroDbLevel, cont, false,
                                               S::textOf<FloatToGainACNoUnitStr>, S::valueOf<GainACStrToFloat> } }
                                           .on (curve)
                                           .then (&EqualProcessor::levelSet)
                                           .realtime (&EqualProcessor::levelNow);
    // The selection is not stored either; its value and its text are both worked out from
    // selectedBand, so they also follow a selection made by writing a band.
    rows[Layout::firstBandChoice + curve] =
        Row { { named (names[2], name, "Band"), 0.0f, cont, false, T::bandNumber, T::bandNumberValue } }
            .notStored()
            .on (curve)
            .then (&EqualProcessor::bandSelected)
            .readBy (&EqualProcessor::selectedBandValue)
            .shownBy (&EqualProcessor::selectedBandText);
    for (int band = 0; band < Layout::numBands; ++band)
    {
        auto& bandName = names[(size_t) (4 + band)];
        std::snprintf (bandName.data(), bandName.size(), "%sBand %2d", name, band + 1);
        // The coefficient number is the row's target, from which bandSet and bandNow get curve and
        // band back by division: curve 1, band 4 gives 1 x 31 + 4 = 35, and its name ends in "Band
        // 5".
        const int c = curve * Layout::numBands + band;
        rows[Layout::firstBand + c] = Row { { bandName.data(), equalize::zeroDbBand, cont, false, S::textOf<FloatToGainStr>,
                                              S::valueOf<GainStrToFloat> } }
                                          .on (c)
                                          .then (&EqualProcessor::bandSet)
                                          .realtime (&EqualProcessor::bandNow);
    }
    // The level selectors follow the gains selectors, which are the equaliser's own.
    rows[Indices::firstSelector + Layout::numCurves + curve] =
        Shared::selector ({ named (names[3], name, "Level Agit"), 0.0f, 8, true, T::onAboveHalf, T::switchValue }, Layout::firstLevel + curve);

    // Decided at compile time, so the recursion ends at the last curve and a mono Layout never
    // instantiates curve 1.
    if constexpr (curve + 1 < Layout::numCurves)
        curveRows<curve + 1> (rows);
}

template <typename Layout>
void EqualProcessor<Layout>::presetRecalled (int, float v)
{
    values[pPreset] = v;
    this->presetMorph().updatePresetStatus = true;
    // Adding a half rounds to the nearest of the programs 0 to 15. A value of 0.19999 gives
    // 2.99985 + 0.5, which is cut to 3; without the half it would recall program 2.
    SetPreset (long (15.0f * v + 0.5f), qor::PresetAction::recall);
}

template <typename Layout>
bool EqualProcessor<Layout>::isMetaIndexedParameter (int index) const
{
    // Writing a gain changes a band's value, and choosing a band changes what the gain reads, so
    // both count as moving other parameters.
    return index == pPreset || index == pSuperSlider || ofCurve (index, Layout::firstGain) || ofCurve (index, Layout::firstBandChoice);
}

//==============================================================================
template <typename Layout>
void EqualProcessor<Layout>::setBandValue (int curve, int band, float v)
{
    // Keeps the live value, the current program's field and the coefficient in step. It goes past
    // the row's action, so it neither selects the band nor mirrors; callers see to the other curve
    // themselves.
    const int c = curve * Layout::numBands + band;
    values[(size_t) (Layout::firstBand + c)] = v;
    Layout::bandField (currentRecord(), c) = v;
    this->CalculCoef (c, v);
}

template <typename Layout>
void EqualProcessor<Layout>::mirror (int index, float v)
{
    // Callers work out the other curve's index before they know whether there is one. With a
    // single curve that index belongs to another control, and it is this return, with Link off,
    // that keeps it from being written.
    if (! link.load() || ! linkGuard)
        return;
    // The write below runs the other curve's row action, which calls mirror again for this curve.
    // The lowered guard ends that second call at once; without it the two curves would set each
    // other without end.
    linkGuard = false;
    this->setIndexedParameter (index, v);
    linkGuard = true;
    // The host's view and automation of the mirrored control follow; a program or a glide tells
    // the host of its values itself.
    if (! this->settingAllParameters.load())
        this->notifyHostLater (index);
}

template <typename Layout>
int EqualProcessor<Layout>::mirroredParameter (int index)
{
    if (numCurves < 2 || ! link.load())
        return -1;
    if (index >= Layout::firstBand && index < Layout::firstBand + numCurves * Layout::numBands)
    {
        const int c = index - Layout::firstBand;
        // Swaps the curve and keeps the band: coefficient 35 is curve 1, band 4, so the result is
        // coefficient 0 x 31 + 4 = 4.
        return Layout::firstBand + (1 - c / Layout::numBands) * Layout::numBands + c % Layout::numBands;
    }
    if (index >= Layout::firstGain && index < Layout::firstGain + numCurves)
        return Layout::firstGain + 1 - (index - Layout::firstGain);
    if (index >= Layout::firstLevel && index < Layout::firstLevel + numCurves)
        return Layout::firstLevel + 1 - (index - Layout::firstLevel);
    // Band selections end here too: choosing a band on one curve leaves the other's choice alone,
    // even while linked.
    return -1;
}

template <typename Layout>
void EqualProcessor<Layout>::gainSet (int index, float v)
{
    const int curve = targetOf (index);
    const int s = selectedBand[(size_t) curve].load();
    setBandValue (curve, s, v);
    // Must come before the mirrored write, which reaches the other curve's gainSet and lands on
    // the band selected there. With band 9 chosen on this curve and band 2 on the other, band 2
    // would otherwise take the value. The guard test skips this in the mirrored call itself.
    if (link.load() && linkGuard)
        selectedBand[(size_t) (1 - curve)] = s;
    mirror (Layout::firstGain + 1 - curve, v);
}

template <typename Layout>
float EqualProcessor<Layout>::selectedGain (int index)
{
    const int curve = targetOf (index);
    // Reads the band's own value, so the gain shows a change however the band was written.
    return values[(size_t) (Layout::firstBand + curve * Layout::numBands + selectedBand[(size_t) curve].load())].load();
}

template <typename Layout>
void EqualProcessor<Layout>::levelSet (int index, float v)
{
    const int curve = targetOf (index);
    this->resetAgitation (index);
    this->setLevelValue (curve, v);
    mirror (Layout::firstLevel + 1 - curve, v);
}

template <typename Layout>
void EqualProcessor<Layout>::bandSelected (int index, float v)
{
    // Moves only the selection; no band's gain changes, but the curve's gain control reads and
    // writes another band from here on.
    selectedBand[(size_t) targetOf (index)] = T::bandOfValue (v);
}

template <typename Layout>
float EqualProcessor<Layout>::selectedBandValue (int index)
{
    // Band 0 gives 1/31 and band 30 gives 1, so this control never reports 0.
    return float (selectedBand[(size_t) targetOf (index)].load() + 1) / 31.0f;
}

template <typename Layout>
juce::String EqualProcessor<Layout>::selectedBandText (int index)
{
    return T::selectedBand (selectedBand[(size_t) targetOf (index)].load());
}

template <typename Layout>
void EqualProcessor<Layout>::bandSet (int index, float v)
{
    const int c = targetOf (index);
    const int curve = c / Layout::numBands, k = c % Layout::numBands;
    this->CalculCoef (c, v);
    // Writing a band also selects it, so the curve's gain control shows the band last moved. While
    // linked, the mirrored write does the same for the other curve.
    selectedBand[(size_t) curve] = k;
    this->resetAgitation (index);
    mirror (Layout::firstBand + (1 - curve) * Layout::numBands + k, v);
}

// The frames' part of a host's value, at once (and mirrored when linked); the records and
// agitation follow on the control side.
template <typename Layout>
void EqualProcessor<Layout>::bandNow (int index, float v) noexcept
{
    const int c = targetOf (index);
    bandOfBothNow (c / Layout::numBands, c % Layout::numBands, v);
}

template <typename Layout>
void EqualProcessor<Layout>::gainNow (int index, float v) noexcept
{
    const int curve = targetOf (index);
    // Uses this curve's selection for both curves, as gainSet does, and does not change the other
    // curve's selection; that is left to the control side.
    bandOfBothNow (curve, selectedBand[(size_t) curve].load(), v);
}

template <typename Layout>
void EqualProcessor<Layout>::bandOfBothNow (int curve, int band, float v) noexcept
{
    // Unlinked, partnerOf returns the curve itself and the same value is simply written twice.
    // mirror cannot serve here, because linkGuard is a plain bool that belongs to the control
    // side.
    for (int to : { curve, partnerOf (curve) })
    {
        values[(size_t) (Layout::firstBand + to * Layout::numBands + band)] = v;
        this->CalculCoef (to * Layout::numBands + band, v);
    }
}

template <typename Layout>
void EqualProcessor<Layout>::levelNow (int index, float v) noexcept
{
    const int curve = targetOf (index);
    for (int to : { curve, partnerOf (curve) })
    {
        values[(size_t) (Layout::firstLevel + to)] = v;
        this->setLevelValue (to, v);
    }
}

//==============================================================================
template <typename Layout>
void EqualProcessor<Layout>::applyVector (const Vector& v, bool linkCopiesLeft)
{
    const typename Bank::SettingAll all (*this);
    auto& program = currentRecord();

    // The vector opens with one level per curve. In stereo, entries 0 and 1 are the levels, 2 to
    // 32 the left bands, 33 to 63 the right ones, and the agitation settings start at 64; in mono
    // the bands are 1 to 31 and agitation starts at 32.
    for (int c = 0; c < numCurves; ++c)
    {
        values[(size_t) (Layout::firstLevel + c)] = v[(size_t) c];
        Layout::levelField (program, c) = v[(size_t) c];
        this->setLevelValue (c, v[(size_t) c]);
    }
    // The first curve goes before the second, since a linked second curve copies the values stored
    // by this loop.
    for (int b = 0; b < Layout::numBands; ++b)
        setBandValue (0, b, v[(size_t) (numCurves + b)]);
    if constexpr (numCurves > 1)
    {
        // The Link in force before this vector's own (a glide links or unlinks at its ends).
        const bool copyLeft = linkCopiesLeft && link.load();
        for (int b = 0; b < Layout::numBands; ++b)
            setBandValue (1, b, copyLeft ? values[(size_t) (Layout::firstBand + b)].load() : v[(size_t) (numCurves + Layout::numBands + b)]);
    }

    // Takes the agitation amplitudes, speeds and switch, then the modes. The end is exclusive, and
    // Link is left to the block below.
    this->setEach (v, Layout::firstAgitationEntry, Layout::firstModeEntry + Layout::numModeEntries);

    if constexpr (Layout::linkEntry >= 0)
    {
        // Set last, so that everything above still ran under the previous Link. From 0.5 up counts
        // as on, the same limit setVector uses when it fills a record.
        link = v[Layout::linkEntry] >= 0.5f;
        Layout::linkField (program) = link ? 1 : 0;
    }
}

//==============================================================================
template <typename Layout>
bool EqualProcessor<Layout>::stepParameterText (int index, bool up, bool large)
{
    if (! isValidIndex (index))
        return false;

    // A synced parameter moves along its note values whatever the converters offer, and large
    // makes no difference to it.
    if (GetSyncMode (index))
    {
        if (up)
            IncSync (index);
        else
            DecSync (index);
        return true;
    }

    // Each steppable parameter needs a matching pair: step rewrites the shown text in place, and
    // parse turns that text back into a parameter value. A pair from different converters would
    // misread the unit or format.
    void (*step) (char*, bool) = nullptr;
    void (*parse) (char*, float*) = nullptr;
    if (index == pInterSpeed)
    {
        step = up ? IncInterSpeed : DecInterSpeed;
        parse = InterSpeedStrToFloat;
    }
    for (int g = 0; g < numAgitationGroups; ++g)
    {
        if (index == Layout::amplitudeParameters[g])
        {
            step = up ? IncAgitationAmpl : DecAgitationAmpl;
            parse = AgitationAmplStrToFloat;
        }
        if (index == Layout::speedParameters[g])
        {
            step = up ? IncAgitationSpeed : DecAgitationSpeed;
            parse = AgitationSpeedStrToFloat;
        }
    }
    if (ofCurve (index, Layout::firstGain))
    {
        step = up ? IncGain : DecGain;
        parse = GainStrToFloat;
    }
    if (ofCurve (index, Layout::firstLevel))
    {
        step = up ? IncGainACNoUnit : DecGainACNoUnit;
        parse = GainACStrToFloat;
    }
    if (ofCurve (index, Layout::firstBandChoice))
    {
        step = up ? IncBande : DecBande;
        parse = BandeStrToFloat;
    }
    // Reached by whatever has no pair above, among them Preset, the super slider and the single
    // band gains.
    if (step == nullptr)
        return false;

    char text[utilTextBufferSize] {};
    {
        // Control is held only while the text is read. The block ends before the new value is
        // sent, because setParameterNotifyingHost is called here without it.
        const ScopedControl control (*this);
        getIndexedParameterText (index).copyToUTF8 (text, sizeof (text));
    }
    step (text, large);
    float value = 0.0f;
    parse (text, &value);
    setParameterNotifyingHost (index, value);
    return true;
}

template <typename Layout>
typename EqualProcessor<Layout>::Vector EqualProcessor<Layout>::liveVector()
{
    Vector v {};
    // Reads in the Layout's vector order, so the result can go straight to applyVector or
    // setVector; in stereo the last entry is Link.
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = getIndexedParameter (Layout::vectorParameters[i]);
    return v;
}

template <typename Layout>
void EqualProcessor<Layout>::fillCurrentSettings (Preset& record)
{
    // Writes the levels, bands, agitation settings, modes and Link. InterSpeed and the sync table
    // are not in the vector and are copied separately below.
    EqualPrograms<Layout>::setVector (record, liveVector());
    // A random target is a copy of this: with LoadSpeed on it glides at the current speed.
    record.interSpeed = values[pInterSpeed];
    this->copySyncControlTo (record.sync);
}

template <typename Layout>
void EqualProcessor<Layout>::RandomizePreset (Preset& target, const Preset& start, int slot)
{
    // The qualified name picks the free function. Unqualified, the call would find this member,
    // which takes the same arguments, and recurse without end.
    equalize::RandomizePreset (target, start, slot);
}

template <typename Layout>
void EqualProcessor<Layout>::interpolTask()
{
    // Does nothing between glides, so the housekeeping step may call it at any time.
    if (this->presetMorph().isGliding())
        DoInterpolation();
}

// The member bodies are in this source file, so each Layout must be instantiated here for other
// files to link against it. A new Layout needs its own line.
template class EqualProcessor<EqualStereoLayout>;
template class EqualProcessor<EqualMonoLayout>;
