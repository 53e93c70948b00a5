#pragma once
// A vector whose copies share one buffer until one of them is changed (copy on write): the
// records of a document, their saved readings and the undo snapshots keep one set of readings
// between them. Reading never copies and hands out only const access; every change goes
// through a call that first makes the buffer the array's own. The count of sharers is atomic,
// so copies may live on different threads, as long as each array object is used by one thread
// at a time, as with any container.

#include <atomic>
#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

template <class T>
class SharedVector {
public:
    using value_type = T;
    using size_type = std::size_t;
    using const_iterator = typename std::vector<T>::const_iterator;

    SharedVector() = default;
    SharedVector(std::vector<T> items) : m_block(items.empty() ? emptyBlock() : new Block{std::move(items)}) {}
    SharedVector(std::initializer_list<T> items) : SharedVector(std::vector<T>(items)) {}
    SharedVector(const SharedVector& other) noexcept : m_block(other.m_block) { addRef(); }
    SharedVector(SharedVector&& other) noexcept : m_block(std::exchange(other.m_block, emptyBlock())) {}
    ~SharedVector() { release(); }

    SharedVector& operator=(const SharedVector& other) noexcept
    {
        if (m_block != other.m_block) {
            other.addRef();
            release();
            m_block = other.m_block;
        }
        return *this;
    }
    SharedVector& operator=(SharedVector&& other) noexcept
    {
        if (this != &other) {
            release();
            m_block = std::exchange(other.m_block, emptyBlock());
        }
        return *this;
    }

    // ---- reading
    // The items as a plain vector, for calls that take one. Like a reference to an item, it
    // stays valid only until this array is changed or assigned.
    const std::vector<T>& vector() const { return m_block->items; }
    size_type size() const { return vector().size(); }
    bool empty() const { return vector().empty(); }
    const T& operator[](size_type i) const { return vector()[i]; }
    const T& at(size_type i) const { return vector().at(i); }
    const T& front() const { return vector().front(); }
    const T& back() const { return vector().back(); }
    const_iterator begin() const { return vector().begin(); }
    const_iterator end() const { return vector().end(); }
    const T* data() const { return vector().data(); }
    // Both arrays hold the very same buffer, so they are equal without looking at the items.
    bool sharesWith(const SharedVector& other) const { return m_block != emptyBlock() && m_block == other.m_block; }

    // ---- changing
    // The array's own items. The reference stays valid until the array is next copied,
    // assigned or changed through one of the calls below.
    std::vector<T>& edit()
    {
        if (m_block == emptyBlock()) {
            m_block = new Block{};
        } else if (m_block->refs.load(std::memory_order_acquire) != 1) {
            Block* own = new Block{m_block->items};
            release();
            m_block = own;
        }
        return m_block->items;
    }
    void clear()
    {
        release();
        m_block = emptyBlock();
    }
    void push_back(T item) { edit().push_back(std::move(item)); }
    void pop_back() { edit().pop_back(); }
    void reserve(size_type n) { edit().reserve(n); }
    void resize(size_type n) { edit().resize(n); }
    template <class... Args>
    void assign(Args&&... args)
    {
        std::vector<T> items;
        items.assign(std::forward<Args>(args)...);
        *this = SharedVector(std::move(items));
    }
    template <class... Args>
    void insert(const_iterator pos, Args&&... args)
    {
        const auto at = pos - begin();
        std::vector<T>& items = edit();
        items.insert(items.begin() + at, std::forward<Args>(args)...);
    }
    void erase(const_iterator pos) { erase(pos, pos + 1); }
    void erase(const_iterator first, const_iterator last)
    {
        const auto from = first - begin();
        const auto to = last - begin();
        std::vector<T>& items = edit();
        items.erase(items.begin() + from, items.begin() + to);
    }

private:
    struct Block {
        std::vector<T> items;
        std::atomic<int> refs{1};
    };

    // Every empty array holds this block, so that reading needs no test for a missing one. It
    // counts no sharers and is never freed; a change gives the array a block of its own.
    static Block* emptyBlock()
    {
        static Block* const none = new Block{};
        return none;
    }
    void addRef() const
    {
        if (m_block != emptyBlock()) m_block->refs.fetch_add(1, std::memory_order_relaxed);
    }
    // The last sharer frees the buffer; the others' reads happened before their release.
    void release()
    {
        if (m_block != emptyBlock() && m_block->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete m_block;
    }

    Block* m_block = emptyBlock();
};
