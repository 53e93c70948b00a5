#pragma once
// A chart's point series that the charts painted together hold once: copies share the
// points (SharedVector), and the first change to a shared series gives its holder its own
// copy, so that a chart editing its series never changes what another chart draws. The
// series reads as the plain vector the drawing code takes.

#include "record/sharedvector.h"

#include <initializer_list>
#include <utility>
#include <vector>

template <typename T>
class SharedSeries : public SharedVector<T> {
public:
    using SharedVector<T>::SharedVector;
    SharedSeries& operator=(std::vector<T> points)
    {
        SharedVector<T>::operator=(SharedVector<T>(std::move(points)));
        return *this;
    }
    SharedSeries& operator=(std::initializer_list<T> points) { return *this = std::vector<T>(points); }

    operator const std::vector<T>&() const { return points(); }
    const std::vector<T>& points() const { return this->vector(); }
    // Starts a series of its own, empty.
    std::vector<T>& restart()
    {
        this->clear();
        return this->edit();
    }
    bool operator==(const std::vector<T>& other) const { return points() == other; }
};
