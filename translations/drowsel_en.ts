<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>DaemonPanel</name>
    <message numerus="yes">
        <source> minute(s)</source>
        <comment>after a count</comment>
        <translation>
            <numerusform> minute</numerusform>
            <numerusform> minutes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> more minute(s)</source>
        <comment>after a count</comment>
        <translation>
            <numerusform> more minute</numerusform>
            <numerusform> more minutes</numerusform>
        </translation>
    </message>
</context>
</TS>
