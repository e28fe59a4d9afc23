#include "testsupport/scripteddraws.h"

#include <algorithm>

ScriptedDraws::ScriptedDraws(std::vector<Deal::Slots> orders)
    : m_orders(std::move(orders))
{
}

void ScriptedDraws::reseed()
{
    const Deal::Slots order = m_orders.at(std::min(m_dealt, m_orders.size() - 1));
    ++m_dealt;
    // The last card is drawn twice: once at first, once in the loop that must run.
    m_pending = {order[0], order[1], order[2], order[2]};
    m_next = 0;
}

float ScriptedDraws::next()
{
    if (onDraw)
        onDraw();
    const int slot = m_pending.at(m_next++);
    return (static_cast<float>(slot) - 0.5f) / 3.0f;
}
