#pragma once
// Bands: horizontal strips of a report that print whole. A report prints its
// title band once, a group band at every new group (and again at the top of
// a group's continuation pages), its detail band once per row, and a summary
// band after the last row.
#include "platform/report/elements.h"

#include <functional>
#include <memory>
#include <vector>

namespace zrep {

class Band {
public:
    explicit Band(double height) : height(height) {}
    virtual ~Band() = default;
    Band(const Band &) = delete;
    Band &operator=(const Band &) = delete;

    double height;
    // 0: as wide as the place it prints in (the printable width, or a column).
    double width = 0;
    bool enabled = true;
    Frame frame;

    // Runs before each printing of the band, with the band's row current.
    // It may change the elements, or clear `print` to leave the band out.
    std::function<void(Band &band, bool &print)> beforePrint;

    // The band owns its elements; they print in the order they were added.
    template <typename T, typename... Args> T *add(Args &&...args)
    {
        auto element = std::make_unique<T>(std::forward<Args>(args)...);
        T *raw = element.get();
        m_elements.push_back(std::move(element));
        return raw;
    }
    const std::vector<std::unique_ptr<Element>> &elements() const { return m_elements; }

private:
    std::vector<std::unique_ptr<Element>> m_elements;
};

class GroupBand : public Band {
public:
    using Band::Band;

    // The field of the report's dataset whose change opens a group; empty:
    // the whole report is one group.
    QString expression;
    bool forceNewPage = true;     // every group but the first starts a page
    bool reprintOnNewPage = true; // heads the group's continuation pages
};

} // namespace zrep
