// Which window is placed relative to which: an edge from a node to its child
// means the child is placed relative to the node. The root (value 0) stands
// for the monitor. The graph owns its nodes.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "gui/layout/LayoutTypes.h"

template <class T>
class CDependencyGraphNode {
 public:
  explicit CDependencyGraphNode(T value) : m_value(value) {}

  // The first descendant (depth first, not this node) with the value; null if
  // none. Layout files may tie two windows to each other, so nodes already
  // visited are not entered again.
  CDependencyGraphNode* Find(T value) const {
    std::set<const CDependencyGraphNode*> visited{this};
    return FindFrom(value, &visited);
  }
  // Whether the node lies below this one.
  bool HasDescendant(const CDependencyGraphNode* node) const {
    return node && node != this && Find(node->m_value) == node;
  }
  void AddChild(CDependencyGraphNode* child) { m_children[child] = child; }
  T GetValue() const { return m_value; }
  size_t GetChildCount() const { return m_children.size(); }

  std::map<CDependencyGraphNode*, CDependencyGraphNode*> m_children;
  T m_value;

 private:
  CDependencyGraphNode* FindFrom(T value, std::set<const CDependencyGraphNode*>* visited) const {
    for (const auto& entry : m_children) {
      CDependencyGraphNode* child = entry.second;
      if (!visited->insert(child).second) continue;
      if (child->m_value == value) return child;
      if (CDependencyGraphNode* found = child->FindFrom(value, visited)) return found;
    }
    return nullptr;
  }
};

template <class T>
class CDependencyGraph {
 public:
  typedef CDependencyGraphNode<T> Node;

  CDependencyGraph() : m_root(T()) {}
  CDependencyGraph(const CDependencyGraph&) = delete;
  CDependencyGraph& operator=(const CDependencyGraph&) = delete;

  // A new node without children, a child of the root.
  Node* AddNode(T value) {
    m_nodes.push_back(std::make_unique<Node>(value));
    Node* node = m_nodes.back().get();
    m_root.AddChild(node);
    return node;
  }
  Node* GetRoot() { return &m_root; }
  // The node of a value: the root itself for the root's value, else the first
  // node below the root.
  Node* FindNode(T value) { return m_root.m_value == value ? &m_root : m_root.Find(value); }
  Node* FindOrAddNode(T value) {
    Node* node = FindNode(value);
    return node ? node : AddNode(value);
  }
  size_t GetNodeCount() const { return m_nodes.size(); }

 private:
  Node m_root;
  std::vector<std::unique_ptr<Node>> m_nodes;
};

class CLayoutDependencyGraph : public CDependencyGraph<_tLayoutWndID> {};
