#pragma once

#include "norix_api/Allocator.h"
#include "norix_api/Array.h"
#include "norix_api/Configuration.h"
#include "norix_api/Export.h"
#include "norix_api/PluginProcessData.h"
#include "norix_api/String.h"

namespace norix_api {

class Adapter;
class PluginDescriptor;

using DescribeFunction = int (*)(PluginDescriptor*);
using InstanceFunction = Adapter* (*)();
using PropertiesFunction = void (*)(void* context, Configuration* properties);

// What a module tells the framework about one of its plug-ins.
class NORIX_API PluginDescriptor {
public:
    void SetType(int type) { type_ = type; }
    void SetName(const String& name) { name_ = name; }
    void SetBase(PluginDescriptor* base) { base_ = base; }
    void SetInstanceFunction(InstanceFunction f) { instanceFunction_ = f; }
    void SetPropertiesFunction(PropertiesFunction f) { propertiesFunction_ = f; }

    int GetType() const { return type_; }
    const String& GetName() const { return name_; }
    PluginDescriptor* GetBase() const { return base_; }
    InstanceFunction GetInstanceFunction() const { return instanceFunction_; }
    PropertiesFunction GetPropertiesFunction() const { return propertiesFunction_; }

    // The instance list: adapters made through this descriptor that still live.
    void AddInstance(Adapter* adapter);
    void RemoveInstance(Adapter* adapter);
    const Array<Adapter*>& GetInstances() const { return instances_; }

private:
    int type_ = 0;
    String name_;
    PluginDescriptor* base_ = nullptr;
    InstanceFunction instanceFunction_ = nullptr;
    PropertiesFunction propertiesFunction_ = nullptr;
    Array<Adapter*> instances_;
};

// A module's registration: built by a static initialiser, found by the framework
// after the module is loaded. Lives until the module is unloaded.
class NORIX_API LinkNode {
public:
    LinkNode(DescribeFunction describe, int kind);
    ~LinkNode();
    LinkNode(const LinkNode&) = delete;
    LinkNode& operator=(const LinkNode&) = delete;

    DescribeFunction GetDescribeFunction() const { return describe_; }
    int GetKind() const { return kind_; }

    // Every node that exists now, in the order they were built.
    static Array<LinkNode*> Registered();

private:
    DescribeFunction describe_;
    int kind_;
};

// An adapter's location split into its parts. Both separators are understood.
class NORIX_API Pointer {
public:
    Pointer() = default;
    explicit Pointer(const String& location) : location_(location) {}

    // The location as given.
    const String& GetFullPath() const { return location_; }
    // The folder of the location, ending with its separator; empty when there is none.
    String GetPath() const;
    // The folder of the location without a final separator; empty when there is none.
    String GetBasePath() const;
    // The last component of the location.
    String GetFileName() const;

private:
    String location_;
};

// Base of every adapter. Adapters form chains: each knows the preceding and the next one.
class NORIX_API Adapter : public Allocator {
public:
    Adapter() = default;
    Adapter(const Adapter&) = delete;
    Adapter& operator=(const Adapter&) = delete;

    virtual PluginDescriptor* GetPluginDescriptor();
    virtual ~Adapter();
    // The base handles no operation: it counts the block and leaves it as it is.
    virtual void Process(PluginProcessData* data);

    static PluginDescriptor* GetStaticPluginDescriptor();

    Pointer ConstructPointer() const { return Pointer(location_); }
    const String& GetLocation() const { return location_; }
    void SetLocation(const String& location) { location_ = location; }

    Adapter* GetPrevious() const { return previous_; }
    Adapter* GetNext() const { return next_; }
    void SetPrevious(Adapter* a) { previous_ = a; }
    void SetNext(Adapter* a) { next_ = a; }

    const String& GetFormat() const { return format_; }
    void SetFormat(const String& format) { format_ = format; }
    const String& GetContext() const { return context_; }
    void SetContext(const String& context) { context_ = context; }

private:
    String location_;
    String format_;
    String context_;
    Adapter* previous_ = nullptr;
    Adapter* next_ = nullptr;
};

}  // namespace norix_api
