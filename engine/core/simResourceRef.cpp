/*
 * Keeps each resource's references as a doubly linked list headed by the resource's m_references.
 * attach pushes a link at the head, and detach unlinks it through its neighbour or through the
 * head. forgetAll walks the list once and empties every link, leaving the head to the dying
 * resource.
 */
#include "engine/core/simResourceRef.h"

#include "engine/core/simResource.h"

void simResourceLink::attach(void* object, simResource* resource) {
    m_object = object;
    m_resource = resource;
    if (!resource) return;
    m_next = resource->m_references;
    if (m_next) m_next->m_previous = this;
    resource->m_references = this;
}

void simResourceLink::detach() {
    if (!m_resource) return;
    if (m_previous) {
        m_previous->m_next = m_next;
    } else {
        m_resource->m_references = m_next;
    }
    if (m_next) m_next->m_previous = m_previous;
    m_object = nullptr;
    m_resource = nullptr;
    m_previous = m_next = nullptr;
}

void simResourceLink::forgetAll(simResourceLink* first) {
    while (first) {
        simResourceLink* next = first->m_next;
        first->m_object = nullptr;
        first->m_resource = nullptr;
        first->m_previous = first->m_next = nullptr;
        first = next;
    }
}
