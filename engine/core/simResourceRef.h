// simResourceRef: a resource pointer that forgets its resource when the
// resource is destroyed.
//
// Whatever draws a resource it does not own (a GUI widget's image, icon or
// font) keeps it through one of these: a script may let the resource's
// collection go at any time, and the deferred deletion then frees the
// resource while the holder still names it. The resource's destructor clears
// every reference to it, so the holder finds null instead of freed memory
// and falls back as if it had never been given one.
//
// References of one resource form a list threaded through the references
// themselves, so taking and dropping one costs no allocation. Copies name
// the same resource and join its list. The typed pointer is kept as given,
// and each resource class declares `simResource* simResourceOf(T*)` beside
// its reference type, so code that only declares the class may take and
// assign references.
#pragma once

class simResource;

// The untyped list link; simResourceRef<T> is the one to use.
class simResourceLink {
public:
    // Called by the resource's destructor with its first reference: every
    // reference in the list lets go of the resource.
    static void forgetAll(simResourceLink* first);

protected:
    simResourceLink() = default;
    ~simResourceLink() { detach(); }
    simResourceLink(const simResourceLink&) = delete;
    simResourceLink& operator=(const simResourceLink&) = delete;

    // Names `object`, which is `resource` seen as its own class (both null or neither).
    void attach(void* object, simResource* resource);
    void detach();
    void* object() const { return m_object; }
    simResource* resource() const { return m_resource; }

private:
    void* m_object = nullptr;
    simResource* m_resource = nullptr;
    simResourceLink* m_previous = nullptr;
    simResourceLink* m_next = nullptr;
};

template <class T>
class simResourceRef : private simResourceLink {
public:
    simResourceRef() = default;
    simResourceRef(T* resource) { attach(resource, simResourceOf(resource)); }  // implicit: stands in for the raw pointer
    simResourceRef(const simResourceRef& other) : simResourceLink() { attach(other.object(), other.resource()); }
    simResourceRef& operator=(const simResourceRef& other) {
        if (other.object() != object()) {
            detach();
            attach(other.object(), other.resource());
        }
        return *this;
    }
    simResourceRef& operator=(T* resource) {
        if (resource != get()) {
            detach();
            attach(resource, simResourceOf(resource));
        }
        return *this;
    }

    T* get() const { return static_cast<T*>(object()); }
    operator T*() const { return get(); }
    T* operator->() const { return get(); }
};
