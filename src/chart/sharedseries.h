#pragma once
// A chart's point series that the charts painted together hold once: copies share the
// points, and the first change to a shared series gives its holder its own copy, so that a
// chart editing its series never changes what another chart draws.

#include <memory>
#include <vector>

template <typename T>
class SharedSeries {
public:
    SharedSeries() = default;
    SharedSeries(std::vector<T> points) : m_points(std::make_shared<std::vector<T>>(std::move(points))) {}
    SharedSeries& operator=(std::vector<T> points)
    {
        m_points = std::make_shared<std::vector<T>>(std::move(points));
        return *this;
    }

    operator const std::vector<T>&() const { return points(); }
    const std::vector<T>& points() const { return m_points ? *m_points : none(); }
    // The points to change, no longer shared with any other holder.
    std::vector<T>& edit()
    {
        if (!m_points) m_points = std::make_shared<std::vector<T>>();
        else if (m_points.use_count() > 1) m_points = std::make_shared<std::vector<T>>(*m_points);
        return *m_points;
    }
    // Starts a series of its own, empty.
    std::vector<T>& restart()
    {
        m_points = std::make_shared<std::vector<T>>();
        return *m_points;
    }

    size_t size() const { return points().size(); }
    bool empty() const { return points().empty(); }
    const T& operator[](size_t i) const { return points()[i]; }
    const T& front() const { return points().front(); }
    const T& back() const { return points().back(); }
    auto begin() const { return points().begin(); }
    auto end() const { return points().end(); }
    bool operator==(const std::vector<T>& other) const { return points() == other; }

private:
    static const std::vector<T>& none()
    {
        static const std::vector<T> none;
        return none;
    }
    std::shared_ptr<std::vector<T>> m_points;
};
