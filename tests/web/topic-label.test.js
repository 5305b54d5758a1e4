// Topic names split into title and subtitle for the page headings.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { format_module_topic, splitTopicName } from '../../web/lib/topic-label.js';

test('splitTopicName: title before the first colon, subtitle up to the second', () => {
  const cases = [
    ['Cells: Structure', 'Cells', ' Structure'],
    ['Cells', 'Cells', ''],
    ['Cells:', 'Cells', ''],
    ['Cells: Structure: Organelles', 'Cells', ' Structure'],
    [':Orphan', '', 'Orphan'],
    ['', '', ''],
  ];
  for (const [name, title, subtitle] of cases) assert.deepEqual(splitTopicName(name), { title, subtitle }, name);
});

test('format_module_topic: capitals, then a line break and the subtitle when there is one', () => {
  const cases = [
    ['Cells: Structure', 'CELLS<br> Structure'],
    ['Mock Mode : 50 MCQs', 'MOCK MODE <br> 50 MCQs'],
    ['Genetics', 'GENETICS'],
    ['Genetics:', 'GENETICS'],
    ['Cells: Structure: Organelles', 'CELLS<br> Structure'],
    // Exam names come from the server: markup in them shows as text.
    ['<b>Term</b>: 1 & 2', '&lt;B&gt;TERM&lt;/B&gt;<br> 1 &amp; 2'],
    [undefined, ''],
  ];
  for (const [label, heading] of cases) assert.equal(format_module_topic(label), heading, String(label));
});
