#pragma once

namespace qor
{
/** Holds a control lock for the scope: Holder's acquireControl() on construction, its
    releaseControl() on destruction. One class for the effect and for the interfaces that hand
    its lock to a service. */
template <typename Holder>
class ScopedControlOf
{
public:
    explicit ScopedControlOf (Holder& h) : holder (h) { holder.acquireControl(); }
    ~ScopedControlOf() { holder.releaseControl(); }
    ScopedControlOf (const ScopedControlOf&) = delete;
    ScopedControlOf& operator= (const ScopedControlOf&) = delete;

private:
    Holder& holder;
};
} // namespace qor
