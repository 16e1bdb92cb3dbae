namespace roamer { void RegisterCoreComponents() {} }
