// Writes a picture of every control at two sizes, of the about box, of both remote-control panels
// and of a whole test editor into build/tests/ui/snapshots/, and checks the pixels that carry
// meaning in them.

#include "UiTestSupport.h"

#include "tests/support/PngFile.h"
#include "ui/Artwork.h"

#include <gtest/gtest.h>

using namespace uitest;

namespace
{
/** Renders c at its design size and at twice that size, as the editor's layout would place it. */
template <typename Control>
std::pair<juce::Image, juce::Image> twoSizes (Control& c, const juce::String& name, int w, int h)
{
    // The size in the file name is the control's size in pixels, so one call leaves two files,
    // such as label-56x14 and label-112x28. Both images come back, small first.
    c.setBounds (0, 0, w, h);
    c.setVisible (true);
    auto small = snapshot (c, name + "-" + juce::String (w) + "x" + juce::String (h));
    c.setBounds (0, 0, w * 2, h * 2);
    auto large = snapshot (c, name + "-" + juce::String (w * 2) + "x" + juce::String (h * 2));
    // The design size is put back so that a control drawn again under another name, as the label
    // is below, starts from the same bounds.
    c.setBounds (0, 0, w, h);
    return { small, large };
}

/** A dark panel behind a control that does not paint its whole area. */
template <typename Control>
std::pair<juce::Image, juce::Image> onPanel (Control& c, const juce::String& name, int w, int h)
{
    // The panel and its backdrop live only for this call, while c belongs to the test. The 4 pixel
    // margin does not grow with k, so a point (x, y) of the design lies at (4 + x, 4 + y) in the
    // first image and at (4 + 2x, 4 + 2y) in the second.
    juce::Component panel;
    struct Backdrop : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff4e564e)); }
    } backdrop;
    // Children are painted in the order they are added, so the backdrop has to come first or it
    // would cover the control.
    panel.addAndMakeVisible (backdrop);
    panel.addAndMakeVisible (c);
    std::pair<juce::Image, juce::Image> images;
    for (int k : { 1, 2 })
    {
        // The 8 extra pixels are the margin on both sides: a 104x14 slider gives panels of 112x22
        // and 216x36. The file name still carries the control's own size.
        panel.setBounds (0, 0, w * k + 8, h * k + 8);
        backdrop.setBounds (panel.getLocalBounds());
        c.setBounds (4, 4, w * k, h * k);
        auto image = snapshot (panel, name + "-" + juce::String (w * k) + "x" + juce::String (h * k));
        (k == 1 ? images.first : images.second) = image;
    }
    // The panel never owns c. It is detached here because the test goes on using it after the
    // panel is gone.
    panel.removeChildComponent (&c);
    return images;
}
} // namespace

TEST (Snapshots, Sliders)
{
    MyJuceSlider h ("new slider");
    // An interval of 0 makes the slider continuous, so 0.3 and 0.75 are kept and not snapped to a
    // step.
    h.setRange (0.0, 1.0, 0.0);
    h.setSliderStyle (juce::Slider::LinearHorizontal);
    h.setTextBoxStyle (juce::Slider::NoTextBox, true, 80, 20);
    h.setValue (0.3, false);
    h.SetControlHighliteInfo (true, 0);
    const auto [small, large] = onPanel (h, "slider-horizontal", 104, 14);
    // The value 0.3 falls at 0.3 * 104 = 31 in the small image and 0.3 * 208 = 62 in the large
    // one. Column 10 is left of it, in the dark part, and column 150 of the large image is right
    // of it, in the light part. Rows 7 and 14 are the middle of the heights.
    EXPECT_TRUE (near (pixel (small, 4 + 10, 4 + 7), juce::Colour (0xff555555)));
    EXPECT_TRUE (near (pixel (small, 4 + 31, 4 + 7), juce::Colour (0xffff0000), 40)) << "the red dash on the value";
    EXPECT_TRUE (near (pixel (large, 4 + 62, 4 + 14), juce::Colour (0xffff0000), 40));
    EXPECT_TRUE (near (pixel (large, 4 + 150, 4 + 14), juce::Colour (0xffc8c8c8)));

    MyJuceSlider v ("new slider");
    v.setRange (0.0, 1.0, 0.0);
    v.setSliderStyle (juce::Slider::LinearVertical);
    v.setTextBoxStyle (juce::Slider::NoTextBox, true, 80, 20);
    v.setValue (0.75, false);
    const auto [vs, vl] = onPanel (v, "slider-vertical", 16, 144);
    // A vertical slider has its maximum at the top, so 0.75 lies a quarter of the way down, at row
    // 36 of 144. Row 100 is below it and dark, row 20 is above it and light.
    EXPECT_TRUE (near (pixel (vs, 4 + 8, 4 + 100), juce::Colour (0xff555555)));
    EXPECT_TRUE (near (pixel (vs, 4 + 8, 4 + 20), juce::Colour (0xffc8c8c8)));
    // The structured binding has to name both images, but only the small one is checked. The large
    // one is drawn for its file.
    juce::ignoreUnused (vl);
}

TEST (Snapshots, LabelsChoicesAndButtons)
{
    MyJuceLabel label ("new label", "-12.5 dB");
    label.setFont (MyArialFont::sShared.getArialFont (11.0f, true));
    label.setJustificationType (juce::Justification::centredBottom);
    // The plain label is only written out. The pixel checks follow once the highlight is on.
    twoSizes (label, "label", 56, 14);
    label.SetControlHighliteInfo (true, 3);
    const auto [hs, hl] = twoSizes (label, "label-highlighted", 56, 14);
    // The highlight has to reach the outermost columns at half height: column 0 of the small
    // image, and column 111, the last of 112, in the large one.
    EXPECT_TRUE (near (pixel (hs, 0, 7), juce::Colour (0xffffff00)));
    EXPECT_TRUE (near (pixel (hl, 111, 14), juce::Colour (0xffffff00)));

    MyJucePopup popup ("new label", "123");
    popup.setFont (MyArialFont::sShared.getArialFont (11.0f, true));
    popup.setJustificationType (juce::Justification::centredBottom);
    popup.setColour (juce::Label::backgroundColourId, juce::Colours::black);
    popup.setColour (juce::Label::textColourId, juce::Colour (qor::ui::normalColour));
    for (auto* item : { "128", "256", "512", "1024", "2048", "4096" })
        popup.addItemText (item);
    popup.setValue (0.6f, false);
    twoSizes (popup, "choice", 56, 14);

    MyJucePopup groups ("new label", "123");
    groups.setFont (MyArialFont::sShared.getArialFont (11.0f, true));
    // Agitation numbers start at 1, in the item text as well as in the call to agitationColour, so
    // the first item is Agitation 1.
    for (int n = 1; n <= 4; ++n)
    {
        auto* icon = new juce::Image (juce::Image::RGB, 20, 20, false);
        icon->clear (icon->getBounds(), MySelectAgitButton::agitationColour (n));
        // The joined string is a temporary, so the pointer from toRawUTF8 is valid only until this
        // statement ends.
        groups.addItem (("Agitation " + juce::String (n)).toRawUTF8(), icon);
    }
    groups.setValue (2.0f, true);
    twoSizes (groups, "choice-icons", 75, 14);

    MyJuceSimpleTextButton button ("new button");
    button.setParams ("Off", "On", true, true);
    button.textOnColour = juce::Colours::white;
    button.textOffColour = juce::Colours::black;
    onPanel (button, "button-off", 75, 14);
    // The state is changed without telling listeners, so the second picture differs from the first
    // by the toggle state alone. Only the on state has a pixel check.
    button.setToggleState (true, juce::dontSendNotification);
    const auto [on, onLarge] = onPanel (button, "button-on", 75, 14);
    EXPECT_TRUE (near (pixel (on, 4 + 3, 4 + 2), juce::Colour (0xff555555)));
    juce::ignoreUnused (onLarge);

    MyJuceSimpleTextButton save ("new button");
    save.setParams ("Save", "Save", false, true);
    onPanel (save, "button-save", 64, 14);

    MySelectAgitButton agit ("new button");
    agit.setParams ("", "", true, true);
    agit.cornerSize = 0.0f;
    agit.setValue (5.0f / 7.0f); // on, agitation 3
    const auto [a, aLarge] = onPanel (agit, "agitation-on-3", 12, 14);
    EXPECT_TRUE (near (pixel (a, 4 + 6, 4 + 7), juce::Colour (0xff008000)));
    juce::ignoreUnused (aLarge);
    agit.setValue (3.0f / 7.0f); // off, agitation 4
    const auto [b, bLarge] = onPanel (agit, "agitation-off-4", 12, 14);
    // When off, the group colour is expected darkened: darker (0.8f) divides each channel by 1.8,
    // so 100, 149, 237 become 55, 82, 131. The on state above is compared with its plain colour.
    EXPECT_TRUE (near (pixel (b, 4 + 6, 4 + 7), juce::Colour (0xff6495ed).darker (0.8f)));
    juce::ignoreUnused (bLarge);
}

TEST (Snapshots, PresetStripAndSelector)
{
    MyJucePresets strip ("preset");
    // One state for each of the 16 presets. The checks below rely on entry 0 being 1, drawn as
    // 0xff555555, and entry 2 being 0, drawn as 0xff808080.
    const int states[16] = { 1, 1, 0, 0, 3, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0 };
    strip.setStates (states);
    // TestPanel turns a preset index into a value as index / 15. On that scale 4/15 is index 4,
    // the one entry whose state is 3.
    strip.setText (4.0f / 15.0f, true);
    strip.SetValue (0.4f);
    const auto [small, large] = onPanel (strip, "preset-strip", 50, 144);
    EXPECT_TRUE (near (pixel (small, 4 + 5, 4 + 5), juce::Colour (0xff555555))) << "saved cell 1";
    EXPECT_TRUE (near (pixel (small, 4 + 5, 4 + 37), juce::Colour (0xff808080))) << "plain cell 3";
    EXPECT_TRUE (near (pixel (large, 4 + 10, 4 + 10), juce::Colour (0xff555555)));

    MyJuceSuperPreset selector ("superpreset");
    selector.SetState (3, -1);
    selector.SetState (5, 15);
    const auto [s, l] = onPanel (selector, "super-preset", 200, 13);
    EXPECT_TRUE (near (pixel (s, 4 + 2, 4 + 2), juce::Colour (0xff808080)));
    juce::ignoreUnused (l);
}

TEST (Snapshots, PadAndMeter)
{
    MyJuceSlider2D pad ("pad");
    pad.setBackground (qor::ui::artwork::render (216, 116, 1.0f, [] (juce::Graphics& g, juce::Rectangle<float> r)
                                                 {
                                                     g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1e2b30), r.getTopLeft(), juce::Colour (0xff0b0f10), r.getBottomRight(), false));
                                                     g.fillRect (r);
                                                     g.setColour (juce::Colours::white.withAlpha (0.12f));
                                                     for (int i = 1; i < 8; ++i)
                                                         g.drawVerticalLine (i * 27, 0.0f, r.getBottom()); }));
    pad.setXValue (0.7f);
    pad.setYValue (0.6f);
    pad.setBounds (0, 0, 216, 116);
    pad.setVisible (true);
    auto small = snapshot (pad, "pad-216x116");
    pad.setBounds (0, 0, 432, 232);
    snapshot (pad, "pad-432x232");
    // The ball's centre moves in an area 8 pixels inside each edge, 200 by 100 of the 216 by 116.
    // Rows count downwards, so a y value of 0.6 lies 0.4 from the top: the point is (148, 48).
    const int cx = (int) (0.7 * 200) + 8, cy = (int) (0.4 * 100) + 8;
    // Even with a grid line on it the background stays well under half brightness, so only
    // something drawn over it can pass.
    EXPECT_GT (pixel (small, cx, cy).getBrightness(), 0.5f) << "the ball at the value";

    MyJuceVuMeter meter ("meter");
    meter.setImage (qor::ui::artwork::makeMeterFace (12, 140));
    // On a height of 140 the level 0.6 reaches up to row 56 and the peak 0.8 sits at row 28. Row
    // 20 is therefore above both and row 100 is inside the lit part.
    meter.setValues (0.6f, 0.8f);
    meter.setBounds (0, 0, 12, 140);
    meter.setVisible (true);
    auto m = snapshot (meter, "meter-12x140");
    meter.setBounds (0, 0, 24, 280);
    snapshot (meter, "meter-24x280");
    EXPECT_TRUE (near (pixel (m, 5, 20), juce::Colours::black)) << "above the level";
    EXPECT_FALSE (near (pixel (m, 5, 100), juce::Colours::black)) << "the face below it";
    const auto peak = pixel (m, 5, 28);
    // The bounds accept a range of reds instead of one exact colour.
    EXPECT_TRUE (peak.getRed() > 100 && peak.getGreen() < 60) << "the peak line";

    MyJuceVuMeter horizontal ("meter");
    horizontal.setImage (qor::ui::artwork::makeMeterFace (140, 12));
    // The level ends at 0.3 * 140 = column 42, so column 20 shows the face and column 100 is
    // black. The second value lies below the 0 to 1 range, and a peak line at column 100 would
    // fail the last check.
    horizontal.setValues (0.3f, -1.0f);
    horizontal.setBounds (0, 0, 140, 12);
    horizontal.setVisible (true);
    auto hm = snapshot (horizontal, "meter-140x12");
    horizontal.setBounds (0, 0, 280, 24);
    snapshot (horizontal, "meter-280x24");
    EXPECT_FALSE (near (pixel (hm, 20, 5), juce::Colours::black));
    EXPECT_TRUE (near (pixel (hm, 100, 5), juce::Colours::black));
}

TEST (Snapshots, AboutBoxAndPanels)
{
    auto* box = new AboutComponent();
    // The test deletes the box itself once the pictures are taken. The safe pointer does not keep
    // it alive and turns null when the component is destroyed.
    juce::Component::SafePointer<juce::Component> alive (box);
    box->show (nullptr);
    auto about = snapshot (*box, "about-528x370");
    // The scale doubles the image to 1056x740 and leaves the component at 528x370, so its layout
    // does not change as it would with larger bounds.
    snapshot (*box, "about-528x370@2x", 2.0f);
    EXPECT_EQ (about.getWidth(), 528);
    EXPECT_TRUE (near (pixel (about, 300, 340), juce::Colours::black, 8)) << "black under the picture";
    delete box;
    EXPECT_EQ (alive, nullptr);

    UiEffect effect;
    effect.setBindAddress ("127.0.0.1");
    effect.setTargetIP ("192.168.1.20");
    effect.setTargetPort (8000);
    // The cast relies on UiEffect::createEditor making a TestEditor. The pointer is declared after
    // the effect, so the editor is destroyed first.
    std::unique_ptr<TestEditor> editor (static_cast<TestEditor*> (effect.createEditorIfNeeded()));
    auto& panel = editor->panel;
    // Fixed layouts: the second size is a screen of twice the density.
    panel.oscPanel.open();
    snapshot (panel.oscPanel, "osc-panel-274x50");
    snapshot (panel.oscPanel, "osc-panel-274x50@2x", 2.0f);
    // TestPanel gives both panels the same top left corner, so one is hidden before the other
    // opens.
    panel.oscPanel.setVisible (false);
    panel.midiPanel.open();
    // The change is made while the MIDI panel is open, because refresh passes updates on to that
    // panel only when it is visible.
    effect.setParameterNotifyingHost (2, 0.5f);
    panel.refresh();
    snapshot (panel.midiPanel, "midi-panel-274x50");
    snapshot (panel.midiPanel, "midi-panel-274x50@2x", 2.0f);

    MidiBinding cc;
    cc.kind = qor::midiController;
    cc.channel = 1;
    cc.number = 7;
    // The two bindings use different fields: a controller is identified by number, a note by note.
    // Both are set before the table is built, so it has one of each kind to show.
    effect.setMidiBinding (0, cc);
    MidiBinding note;
    note.kind = qor::midiNote;
    note.channel = 10;
    note.note = 36;
    effect.setMidiBinding (1, note);
    MidiViewComponent table (&effect);
    table.setBounds (0, 0, 418, 200);
    table.setVisible (true);
    snapshot (table, "midi-table-418x200");
    snapshot (table, "midi-table-418x200@2x", 2.0f);
}

TEST (Snapshots, WholeEditorAtTwoSizes)
{
    UiEffect effect;
    // These values are set before the editor exists because TestPanel's constructor ends with a
    // refresh that carries changed parameters into the controls.
    effect.setIndexedParameter (0, 0.35f);
    effect.setIndexedParameter (3, 5.0f / 7.0f);
    std::unique_ptr<TestEditor> editor (static_cast<TestEditor*> (effect.createEditorIfNeeded()));
    // The meter and the pad are not filled by refresh, so their values are set on the controls
    // directly.
    editor->panel.meter.setValues (0.55f, 0.7f);
    editor->panel.pad.setXValue (0.3f);
    editor->panel.pad.setYValue (0.7f);
    editor->setVisible (true);
    auto small = snapshot (*editor, "editor-420x300");
    // The qualified name selects Component's own setSize, whatever an editor class declares under
    // that name.
    editor->juce::Component::setSize (840, 600);
    auto large = snapshot (*editor, "editor-840x600");
    EXPECT_EQ (large.getWidth(), 840);
    // The slider starts at x 20 and is 200 wide, so 0.35 falls at x 90. Point (30, 27) is 10
    // pixels into the dark part at half height, and (60, 54) is the same spot at double size.
    EXPECT_TRUE (near (pixel (small, 30, 27), juce::Colour (0xff555555))) << "the slider's dark part at 0.35";
    EXPECT_TRUE (near (pixel (large, 60, 54), juce::Colour (0xff555555)));
}

TEST (Snapshots, MenuLook)
{
    // The controls' menus, drawn as JUCE draws them with the menu look: black, amber text, the
    // hovered item on dark red, the current one ticked.
    auto look = qor::ui::makeMenuLookAndFeel();
    // Four items of 16 pixels with 4 pixels free above and below make an image 72 high.
    const int w = 140, itemH = 16, n = 4;
    juce::Image image (juce::Image::ARGB, w, itemH * n + 8, true);
    {
        // The graphics context ends with this block, so drawing is finished before the image is
        // written and read.
        juce::Graphics g (image);
        look->drawPopupMenuBackground (g, image.getWidth(), image.getHeight());
        const auto text = juce::Colour (qor::ui::normalColour);
        for (int i = 0; i < n; ++i)
        {
            juce::Image swatch (juce::Image::RGB, 20, 20, false);
            swatch.clear (swatch.getBounds(), MySelectAgitButton::agitationColour (i + 1));
            const juce::DrawableImage icon (swatch);
            // The first item is ticked and has no icon, since JUCE's stock looks draw an icon in
            // place of the tick. The third is the hovered one.
            look->drawPopupMenuItem (g, { 0, 4 + i * itemH, w, itemH }, false, true, i == 2, i == 0, false,
                                     "Agitation " + juce::String (i + 1), {}, i == 0 ? nullptr : &icon, &text);
        }
    }
    ASSERT_TRUE (testpng::write (image, snapshotFolder(), "menu-look"));
    // Row 44 is the middle of the third item, close to the left edge. The background is read at
    // row 28, the middle of the second item, close to the right edge.
    EXPECT_TRUE (near (pixel (image, 2, 4 + 2 * itemH + 8), juce::Colour (qor::ui::menuHighlightColour), 40)) << "the hovered item";
    EXPECT_TRUE (near (pixel (image, w - 3, 4 + itemH + 8), juce::Colours::black, 16)) << "the background";
}
