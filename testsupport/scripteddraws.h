#pragma once

#include "rules/deal.h"
#include "rules/slotdraws.h"

#include <functional>
#include <vector>

// Deals the given orders one after the other, then repeats the last; calls a hook at every
// draw so that a test can post events for the deal's yields to handle.
class ScriptedDraws final : public SlotDraws
{
public:
    explicit ScriptedDraws(std::vector<Deal::Slots> orders = {{1, 2, 3}});

    void reseed() override;
    float next() override;

    std::size_t dealt() const { return m_dealt; }

    std::function<void()> onDraw;

private:
    std::vector<Deal::Slots> m_orders;
    std::vector<int> m_pending;
    std::size_t m_dealt = 0;
    std::size_t m_next = 0;
};
