#include "ui/MyEditor.h"

#include <cmath>

//==============================================================================
void MyBoundsConstrainer::setRatioComponent (juce::Component* ratioComp, juce::Component* mainComp)
{
    ratioComponent = ratioComp;
    mainComponent = mainComp;
    if (ratioComponent != nullptr && mainComponent != nullptr)
    {
        widthDiff = mainComponent->getWidth() - ratioComponent->getWidth();
        heightDiff = mainComponent->getHeight() - ratioComponent->getHeight();
    }
}

void MyBoundsConstrainer::resizeStart()
{
    if (ratioComponent == nullptr || mainComponent == nullptr)
        return;
    widthDiff = mainComponent->getWidth() - ratioComponent->getWidth();
    heightDiff = mainComponent->getHeight() - ratioComponent->getHeight();
    if (ratioComponent->getHeight() > 0)
        ratio = double (float (ratioComponent->getWidth()) / float (ratioComponent->getHeight()));
}

void MyBoundsConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                                       const juce::Rectangle<int>& limits, bool stretchingTop, bool stretchingLeft,
                                       bool stretchingBottom, bool stretchingRight)
{
    // The modifier state of this moment, not of an event: Shift may be pressed mid-drag.
    const bool keepRatio = (alwaysKeepRatio || juce::ModifierKeys::currentModifiers.isShiftDown())
                           && stretchingBottom && stretchingRight && ratioComponent != nullptr && mainComponent != nullptr;
    if (keepRatio)
    {
        widthDiff = mainComponent->getWidth() - ratioComponent->getWidth();
        heightDiff = mainComponent->getHeight() - ratioComponent->getHeight() + extraHeight;
        if (bounds.getWidth() < getMinimumWidth())
            bounds.setSize (getMinimumWidth(), previous.getHeight());
        if (bounds.getHeight() < getMinimumHeight())
            bounds.setSize (previous.getWidth(), getMinimumHeight());
        const double h = juce::jmax (1, bounds.getHeight());
        setFixedAspectRatio ((widthDiff - heightDiff * ratio) / h + ratio);
    }
    else
    {
        setFixedAspectRatio (0.0);
    }
    juce::ComponentBoundsConstrainer::checkBounds (bounds, previous, limits, stretchingTop, stretchingLeft,
                                                   stretchingBottom, stretchingRight);
}

//==============================================================================
MyEditor::MyEditor (MyEffect* effectToEdit)
    : juce::AudioProcessorEditor (effectToEdit), effect (*effectToEdit)
{
    lookAndFeel = std::make_unique<MyArialLookAndFeel>();
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
    effect.addChangeListener (this);
    // Enter and exit of every control too: the pointer over any of them is over the editor.
    addMouseListener (this, true);
    scale = (float) juce::Desktop::getInstance().getGlobalScaleFactor();
    if (! (scale > 0.0f))
        scale = 1.0f;
    effect.initAllParameterChanged (true);
}

MyEditor::~MyEditor()
{
    removeMouseListener (this);
    effect.removeChangeListener (this);
    setConstrainer (nullptr);
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == lookAndFeel.get())
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    tooltipWindow.reset();
    corner.reset();
    lookAndFeel.reset();
}

void MyEditor::setPanel (juce::Component& newPanel)
{
    panel = &newPanel;
    designSize = { panel->getWidth(), panel->getHeight() };
    addAndMakeVisible (*panel);

    if (! effect.IsAS())
    {
        corner = std::make_unique<juce::ResizableCornerComponent> (this, &constrainer);
        addAndMakeVisible (*corner);
        corner->setSize (12, 12);
    }
    constrainer.setMinimumSize (designSize.x, designSize.y);
    constrainer.setRatioComponent (panel, panel);
    // JUCE 7 asks the editor's constrainer, not a virtual getter, when the host resizes.
    setConstrainer (&constrainer);

    const auto size = openingSize (effect.getEditorWidth(), effect.getEditorHeight(), designSize);
    effect.setEditorSize (size.x, size.y);
    applySize (size.x, size.y);
}

juce::Point<int> MyEditor::openingSize (int w, int h, juce::Point<int> design) noexcept
{
    if (w <= 0 || w > maxStoredWidth || h < 0 || h > maxStoredHeight)
        return design;
    return { juce::jmax (w, design.x), juce::jmax (h, design.y) };
}

void MyEditor::setParameter (long parameterIndex, juce::String text)
{
    const float value = effect.getIndexedParameterValueFromText ((int) parameterIndex, text);
    if (std::isnan (value))
        return;
    effect.setParameterNotifyingHost ((int) parameterIndex, juce::jlimit (0.0f, 1.0f, value));
}

void MyEditor::setSize (int width, int height)
{
    if (width == 0 || height == 0)
        return;

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        applySize (width, height);
        return;
    }

    // A state restored on the host's thread: the window is touched on the message thread only.
    juce::Component::SafePointer<MyEditor> safe (this);
    juce::MessageManager::callAsync ([safe, width, height]
                                     {
                                         if (safe != nullptr)
                                             safe->applySize (width, height); });
}

void MyEditor::applySize (int width, int height)
{
    auto size = juce::Point<int> (width, height);
    if (panel != nullptr)
        size = openingSize (width, height, designSize);
    else if (width <= 0 || height <= 0 || width > maxStoredWidth || height > maxStoredHeight)
        return;
    juce::Component::setSize (size.x, size.y);
}

void MyEditor::mouseEnter (const juce::MouseEvent&)
{
    if (tooltipWindow == nullptr)
        tooltipWindow = std::make_unique<juce::TooltipWindow> (nullptr, 5000);
}

void MyEditor::mouseExit (const juce::MouseEvent& e)
{
    // Leaving one control for another keeps the window; leaving the editor drops it. The event
    // gives where the pointer went.
    if (! getLocalBounds().contains (e.getEventRelativeTo (this).getPosition()))
        tooltipWindow.reset();
}

void MyEditor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    updateParametersFromFilter();
}

void MyEditor::setControlHighlight (ParameterControlHighlightInfo info)
{
    short colourIndex = 0;
    if (info.suggestedColour == juce::Colours::blue)
        colourIndex = 1;
    else if (info.suggestedColour == juce::Colours::green)
        colourIndex = 2;
    else if (info.suggestedColour == juce::Colours::yellow)
        colourIndex = 3;
    SetControlHighliteInfo (info.parameterIndex, info.isHighlighted ? 1 : 0, colourIndex);
}

void MyEditor::resized()
{
    if (panel == nullptr)
        return;

    // JUCE's format wrappers give the editor the host's window size directly (VST2 when the
    // host resizes its window, VST3 in onSize), past the constrainer: a size below the design
    // size is raised here, and the nested resize lays the panel out.
    const int w = getWidth(), h = getHeight();
    if (w < designSize.x || h < designSize.y)
    {
        juce::Component::setSize (juce::jmax (w, designSize.x), juce::jmax (h, designSize.y));
        tellParentOfRaisedSize();
        return;
    }
    // A new size lays the panel out through setSize; the same size is laid out again here. Not
    // both: a layout of a large panel rescales its pictures.
    if (panel->getWidth() != w || panel->getHeight() != h)
        panel->setSize (w, h);
    else
        panel->resized();
    if (corner != nullptr)
        corner->setTopLeftPosition (w - 12, h - 12);
    effect.setEditorSize ((int) (float (w) / scale), (int) (float (h) / scale));
}

void MyEditor::tellParentOfRaisedSize()
{
    // The wrapper that set the smaller size ignores its child's bounds while it sets them; once
    // it is done, it learns the raised size and asks the host for a window that fits it.
    if (parentToBeTold)
        return;
    parentToBeTold = true;
    juce::Component::SafePointer<MyEditor> safe (this);
    juce::MessageManager::callAsync ([safe]
                                     {
                                         if (safe == nullptr)
                                             return;
                                         safe->parentToBeTold = false;
                                         auto* parent = safe->getParentComponent();
                                         if (parent != nullptr
                                             && ! parent->getLocalBounds().contains (parent->getLocalArea (safe.getComponent(), safe->getLocalBounds())))
                                             parent->childBoundsChanged (safe.getComponent()); });
}
